#pragma once
#include <QList>
#include <QWidget>

class QLabel;
class moxText;
class moxCommand3;
class moxDataGrid;

// Tab 4 "&E-Mail Adressen": the recipient grid with its buttons and search box.
class Form1TabRecipients : public QWidget {
    Q_OBJECT
public:
    explicit Form1TabRecipients(QWidget *parent = nullptr);

    moxDataGrid *Grid1;
    QList<moxCommand3 *> Command1;
    moxText *moxText2;
    QLabel *Label9;
    QList<QLabel *> Image1;
};
