/*
 * Answers prompts from three first-in, first-out queues, so that tests run without real dialogs.
 * Each request is recorded before its queue is looked at, so unscripted ones show up in records
 * too. Open, save and folder requests share one queue of paths, which must therefore be filled in
 * the order in which the code under test asks.
 */
#include "tests/support/ScriptedPrompt.h"

Prompt::Answer ScriptedPrompt::message(const Message &m)
{
    records.append({Record::Message, m, m.title, m.text, {}});
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    if (m.defaultButton)
        return *m.defaultButton;
    switch (m.buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    return Answer::Ok;
}

std::optional<QString> ScriptedPrompt::input(const QString &title, const QString &text, const QString &)
{
    records.append({Record::Input, {}, title, text, {}});
    if (m_inputs.empty())
        return std::nullopt;
    // A queued nullopt cancels this one input, whereas a queued empty text counts as typed.
    const std::optional<QString> typed = m_inputs.front();
    m_inputs.pop_front();
    if (!typed)
        return std::nullopt;
    return *typed;
}

static QString takeFile(std::deque<QString> &files)
{
    // An exhausted queue gives the same empty path as a queued empty one, and both stand for a
    // cancelled dialog.
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompt::openFile(const FileRequest &r)
{
    records.append({Record::OpenFile, {}, r.title, r.filter, r});
    return takeFile(m_files);
}

QString ScriptedPrompt::saveFile(const FileRequest &r)
{
    records.append({Record::SaveFile, {}, r.title, r.filter, r});
    return takeFile(m_files);
}

QString ScriptedPrompt::folder(const QString &title, const QString &)
{
    records.append({Record::Folder, {}, title, {}, {}});
    return takeFile(m_files);
}

QStringList ScriptedPrompt::messageTexts() const
{
    QStringList out;
    for (const Record &r : records)
        if (r.kind == Record::Message)
            out << r.message.text;
    return out;
}

QString ScriptedPrompt::lastMessageText() const
{
    const QStringList t = messageTexts();
    return t.isEmpty() ? QString() : t.last();
}
