#pragma once
#include <QDialog>

class Form1;
class moxText;

// The read-only preview of the newsletter's plain-text part, as the editor
// renders it at the moment of opening (text markers not replaced).
class vorschau_text : public QDialog {
    Q_OBJECT
public:
    explicit vorschau_text(Form1 *form = nullptr, QWidget *parent = nullptr);
    ~vorschau_text() override;

    // Opens the window modally and destroys it afterwards.
    static void showModal(Form1 *form = nullptr);

    moxText *moxText1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void refuseKey(int *keyAscii);

    Form1 *m_form;
};
