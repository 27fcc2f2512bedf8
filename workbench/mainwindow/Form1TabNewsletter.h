#pragma once
#include <QWidget>

class moxText;
class HTMLed;
class CommonDialog;

// Tab 5 "&Newsletter": the HTML editor, the two hidden working copies and the file dialog.
class Form1TabNewsletter : public QWidget {
    Q_OBJECT
public:
    explicit Form1TabNewsletter(QWidget *parent = nullptr);

    HTMLed *HTMLed1;
    moxText *moxText1;
    moxText *moxText3;
    CommonDialog *CommonDialog1;
};
