#pragma once
#include <QWidget>

class QLabel;
class moxText;

// Tab 1 "&Willkommen": product name and version, slogan, picture, and two hidden carriers.
class Form1TabWelcome : public QWidget {
    Q_OBJECT
public:
    explicit Form1TabWelcome(QWidget *parent = nullptr);

    QLabel *Label7;
    QLabel *Label15;
    moxText *txtTeilbereiche;
};
