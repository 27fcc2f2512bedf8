#pragma once
#include <QLabel>
#include <QList>
#include <QWidget>

class moxText;
class moxCommand3;
class xpOption;

// Tab 8 "Archivierung": whether and in which format sent messages are kept.
class Form1TabArchive : public QWidget {
    Q_OBJECT
public:
    Form1TabArchive(QList<QLabel *> &label1, QWidget *parent = nullptr);

    xpOption *xpOption1;
    xpOption *xpOption2;
    moxText *txtArchivformat;
    moxCommand3 *Command8;
};
