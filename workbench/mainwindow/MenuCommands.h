#pragma once
#include <QObject>

class Form1;

// The main window's menu entries that open the previews, the forum page and the
// About box; also the About box's tool-bar opener.
class MenuCommands : public QObject {
    Q_OBJECT
public:
    explicit MenuCommands(Form1 *form);

    void showPreview();
    void openForum();
    void showAbout();

private:
    Form1 *m_form;
};
