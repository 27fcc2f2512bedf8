#pragma once
#include <QDialog>
#include <QPointer>

class Form1;
class QLabel;

// What the link and anchor dialogs share: a fixed client size given in twips,
// centred on the screen, a headline band, and the step that puts their HTML at
// the caret of the main window's editor and closes. Escape and the title bar's
// close button reject, so they insert nothing.
class InsertDialog : public QDialog {
    Q_OBJECT
public:
    // `form` is the main window whose editor receives the HTML (nullptr = the existing one).
    InsertDialog(Form1 *form, const QString &name, const QString &caption, QWidget *parent = nullptr);

protected:
    // A headline band with the given text, named roLabel4.
    QLabel *createHeadline(const QString &text);
    // Fixes the client area and centres the window; called once the controls stand.
    void placeWindow(int widthTwips, int heightTwips);
    // Inserts the HTML at the editor's caret (mode 2) and closes the dialog.
    void insertAndClose(const QString &html);

private:
    QPointer<Form1> m_form;
};
