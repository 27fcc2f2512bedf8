#pragma once
#include <QDialog>

class QLabel;
class moxCommand3;

// The hint shown when a new newsletter is started: local images must be
// uploaded first; one button leads to the upload settings.
class uploadmessage : public QDialog {
    Q_OBJECT
public:
    explicit uploadmessage(QWidget *parent = nullptr);

    // The label's three paragraphs.
    static QString hintText();

    QLabel *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    moxCommand3 *Command1 = nullptr; // "&Okay"
    moxCommand3 *Command2 = nullptr; // "&Einstellungen vornehmen"

signals:
    // "&Einstellungen vornehmen": the main window shows its upload tab.
    void settingsRequested();
};
