#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QFrame;
class RichTextBox;
class moxCommand3;
class moxText;
class moxSMTP;

// The error-report window: shows a failed procedure's error, beeps, and lets the
// user go on, end the program or mail the report to the support mailbox.
class fehlerform : public QDialog {
    Q_OBJECT
public:
    explicit fehlerform(QWidget *parent = nullptr);
    ~fehlerform() override;

    // Fills the carriers and shows the window modally; returns when it has closed.
    static void report(int number, const QString &description, const QString &formName);
    // Makes ShowErrorReport open this window.
    static void installAsErrorReport();
    // The loaded window, nullptr when none.
    static fehlerform *existing();

    QWidget *Picture1 = nullptr;
    QLabel *Image1 = nullptr;
    QFrame *Line3D1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    RichTextBox *RichTextBox1 = nullptr;
    moxCommand3 *Command1 = nullptr;
    moxCommand3 *Command2 = nullptr;
    moxCommand3 *Command3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label6 = nullptr;
    moxText *moxText1 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *lblSupportAddress = nullptr;  // where the report goes (the [Support] settings)
    moxCommand3 *Command4 = nullptr;
    QLabel *Label1 = nullptr;  // error number
    QLabel *Label2 = nullptr;  // error description
    QLabel *Label3 = nullptr;  // window name
    moxSMTP *moxSMTP1 = nullptr;

    // Fills the placeholders (once per load) and beeps three times.
    void Form_Activate();
    void SendErrorReport();
    // UnloadAllForms guarded against running twice, refused while something runs.
    void unloadAllFormsGuarded();

    // The report's design template as HTML.
    static QString reportTemplate();

protected:
    bool event(QEvent *e) override;

private:
    void createControls();
    void fillPlaceholders();
    void showSupportAddress();
    void beep();

    bool m_filled = false;
    bool m_unloading = false;
    bool m_activating = false;
};
