#pragma once
#include <QLabel>
#include <QList>
#include <QWidget>

class moxText;
class moxCommand3;

// Tab 3 "&Bilder-Upload": where the editor's local images are uploaded to.
class Form1TabUpload : public QWidget {
    Q_OBJECT
public:
    Form1TabUpload(QList<QLabel *> &label1, QWidget *parent = nullptr);

    moxText *txtServer;
    moxText *txtUser;
    moxText *txtPass;
    moxText *txtServerPfad;
    moxText *txtHTTPPfad;
    moxText *txtPassive;
    moxText *txtTransfer;
    moxCommand3 *Command5;
};
