#pragma once
#include "common/Prompt.h"

#include <QList>
#include <deque>

// A prompt for tests: answers come from a script, every request is recorded.
// With the script empty, a message gets its default button, an input is
// cancelled and a file dialog is cancelled.
class ScriptedPrompt : public Prompt {
public:
    struct Record {
        enum Kind { Message, Input, OpenFile, SaveFile, Folder } kind;
        Prompt::Message message;  // for Message
        QString title, text;      // for the others
        Prompt::FileRequest file; // for the file dialogs
    };

    ScriptedPrompt() { Prompt::install(this); }
    ~ScriptedPrompt() override { Prompt::install(nullptr); }

    void answer(Answer a) { m_answers.push_back(a); }
    void typeText(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void chooseFile(const QString &path) { m_files.push_back(path); }

    Answer message(const Message &m) override;
    std::optional<QString> input(const QString &title, const QString &text, const QString &initial) override;
    QString openFile(const FileRequest &r) override;
    QString saveFile(const FileRequest &r) override;
    QString folder(const QString &title, const QString &start) override;

    QList<Record> records;
    QStringList messageTexts() const;
    QString lastMessageText() const;
    void clear() { records.clear(); }

private:
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
};
