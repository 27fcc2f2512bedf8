#pragma once
#include <QWidget>

class QLabel;
class moxCommand3;
class moxDataGrid;
class moxSMTP;
class xpProgress;

// Tab 9 "&Versand": send and cancel, progress, send status and the log buttons.
class Form1TabSend : public QWidget {
    Q_OBJECT
public:
    explicit Form1TabSend(QWidget *parent = nullptr);

    moxCommand3 *cmdSend;
    moxCommand3 *cmdCancel;
    xpProgress *ProgressBar1;
    QLabel *lblStatus;
    QLabel *Label3;
    QLabel *anwen;
    QLabel *Label2;
    moxDataGrid *Grid2;
    moxCommand3 *Command4;
    moxCommand3 *Command2;
    moxSMTP *moxSMTP1;
    QLabel *Label4;
};
