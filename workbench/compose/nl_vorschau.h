#pragma once
#include <QDialog>

class Form1;
class QLabel;
class moxCommand3;
class moxText;

// The preview chooser: the newsletter's HTML part in the default browser through
// vorschau.html, or its plain-text part in vorschau_text.
class nl_vorschau : public QDialog {
    Q_OBJECT
public:
    // `form` is the main window whose editor is previewed (nullptr = the existing one).
    explicit nl_vorschau(Form1 *form = nullptr, QWidget *parent = nullptr);
    ~nl_vorschau() override;

    // Opens the window modally and destroys it afterwards.
    static void showModal(Form1 *form = nullptr);

    // The HTML preview file's content: title with the subject, then the document.
    static QString previewFileText(const QString &subject, const QString &documentHtml);
    static QString filePath();

    void showHtmlPreview();
    void showTextPreview();

    QLabel *roLabel4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    moxCommand3 *Command2 = nullptr;  // "&HTML"
    moxCommand3 *Command3 = nullptr;  // "&Text"
    moxCommand3 *Command1 = nullptr;  // "&Abbrechen"
    moxText *moxText1 = nullptr;      // hidden; carries the file's text

private:
    void createControls();

    Form1 *m_form;
};
