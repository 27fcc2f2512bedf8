#pragma once
#include <QLabel>
#include <QList>
#include <QWidget>

class moxText;
class xpCheck;

// Tab 7 "&Weitere Einstellungen": subject, read receipt, priority and ZIP packing.
class Form1TabOptions : public QWidget {
    Q_OBJECT
public:
    Form1TabOptions(QList<QLabel *> &label1, QWidget *parent = nullptr);

    moxText *txtBetreff;
    xpCheck *Check1;
    moxText *txtPrio;
    xpCheck *ZIPCheck1;
    moxText *txtKB;
};
