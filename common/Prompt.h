#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Every message box, question, input box and file or folder dialog of the program
// goes through this interface; tests install a ScriptedPrompt (tests/support).
class Prompt {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
    enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    struct Message {
        QString title;                      // "" = the program's title
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        std::optional<Answer> defaultButton; // unset = the first button
    };

    struct FileRequest {
        QString title;
        QString folder;       // start folder
        QString fileName;     // proposed name
        QString filter;       // Qt form: "HTML (*.html *.htm);;Alle Dateien (*)"
        QString defaultSuffix;
        bool confirmOverwrite = true;  // save dialogs: ask before replacing a file
    };

    virtual ~Prompt() = default;
    virtual Answer message(const Message &m) = 0;
    // std::nullopt when cancelled.
    virtual std::optional<QString> input(const QString &title, const QString &text, const QString &initial) = 0;
    virtual QString openFile(const FileRequest &r) = 0;   // "" = cancelled
    virtual QString saveFile(const FileRequest &r) = 0;   // "" = cancelled
    virtual QString folder(const QString &title, const QString &start) = 0; // "" = cancelled

    // The prompt in use (a Qt one unless a test installed another). Never null.
    static Prompt &current();
    // Installs a prompt (not owned); nullptr restores the Qt one.
    static void install(Prompt *p);
};

// Shorthands.
Prompt::Answer MsgBox(const QString &text, Prompt::Buttons buttons = Prompt::Buttons::Ok,
                      Prompt::Icon icon = Prompt::Icon::None, const QString &title = {},
                      std::optional<Prompt::Answer> defaultButton = std::nullopt);
QString programTitle(); // "Orvane-Newsletter"

// The real dialogs.
class QtPrompt : public Prompt {
public:
    Answer message(const Message &m) override;
    std::optional<QString> input(const QString &title, const QString &text, const QString &initial) override;
    QString openFile(const FileRequest &r) override;
    QString saveFile(const FileRequest &r) override;
    QString folder(const QString &title, const QString &start) override;
};
