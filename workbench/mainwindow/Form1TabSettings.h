/*
 * Exposes the page's controls as public pointers without default values; the constructor sets
 * them, so they are usable once the page has been built.
 */
#pragma once
#include <QLabel>
#include <QList>
#include <QWidget>

class moxText;
class moxCommand3;
class xpCheck;

// Tab 2 "E&instellungen": sender and SMTP server.
class Form1TabSettings : public QWidget {
    Q_OBJECT
public:
    Form1TabSettings(QList<QLabel *> &label1, QWidget *parent = nullptr);

    moxText *txtName;
    moxText *txtEmail;
    moxText *txtFirma;
    moxText *txtSMTPServer;
    moxText *txtSMTPPort;
    xpCheck *chkSMTPAUTH;
    moxText *txtUserName;
    moxText *txtPasswort;
    moxCommand3 *Command3;
    moxCommand3 *Command7;
};
