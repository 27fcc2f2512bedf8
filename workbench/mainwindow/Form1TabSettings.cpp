/*
 * Builds the page for the sender and the mail server as a grid with captions on the left and
 * fields on the right. The constructor does all the work: it creates a field, then passes it to
 * the local add step, which makes and links the caption and moves to the next row. Caption indexes
 * are fixed numbers in a label list the caller supplies. Nothing is loaded, saved or connected to
 * a click here.
 */
#include "workbench/mainwindow/Form1TabSettings.h"

#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/xpCheck.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>

using namespace Form1TabHelpers;

Form1TabSettings::Form1TabSettings(QList<QLabel *> &label1, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabEinstellungen"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Works on row by reference, so the order of the calls is the order on the page. The index is
    // independent of the row: the SMTP port has index 6 but stands in row 4, while the user name
    // has index 4 and stands in row 7.
    auto add = [&](int index, const QString &text, QWidget *field) {
        QLabel *l = caption(label1, index, text, this);
        Captions::link(l, field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };

    txtName = box(QStringLiteral("txtName"), moxText::LineBox, this);
    add(0, QStringLiteral("Ihr Name (wird als Absender angezeigt)"), txtName);
    txtEmail = box(QStringLiteral("txtEmail"), moxText::LineBox, this);
    add(1, QStringLiteral("Ihre E-Mail Adresse"), txtEmail);
    txtFirma = box(QStringLiteral("txtFirma"), moxText::LineBox, this);
    add(2, QStringLiteral("Ihr Firmenname (optional)"), txtFirma);
    txtSMTPServer = box(QStringLiteral("txtSMTPServer"), moxText::LineBox, this);
    add(3, QStringLiteral("SMTP-Server (z. B. mail.example.com)"), txtSMTPServer);
    txtSMTPPort = box(QStringLiteral("txtSMTPPort"), moxText::LineBox, this, QStringLiteral("25"));
    add(6, QStringLiteral("SMTP-Port"), txtSMTPPort);

    chkSMTPAUTH = new xpCheck(QStringLiteral("SMTP-Authentifizierung aktivieren"), this);
    chkSMTPAUTH->setObjectName(QStringLiteral("chkSMTPAUTH"));
    // Spans both columns and bypasses add, so row has to be advanced by hand; without that the
    // hint would land in the same cell.
    grid->addWidget(chkSMTPAUTH, row++, 0, 1, 2);
    auto *hint = note(QStringLiteral("Diese Funktion aktivieren Sie bitte nur dann, wenn Ihr Server eine "
                                     "Authentifizierung verlangt."),
                      this);
    hint->setObjectName(QStringLiteral("lblAuthHinweis"));
    grid->addWidget(hint, row++, 0, 1, 2);

    txtUserName = box(QStringLiteral("txtUserName"), moxText::LineBox, this);
    add(4, QStringLiteral("Username des Mailaccounts"), txtUserName);
    txtPasswort = box(QStringLiteral("txtPasswort"), moxText::LineBox, this);
    maskWithStars(txtPasswort);
    add(5, QStringLiteral("Passwort"), txtPasswort);

    auto *buttons = new QHBoxLayout;
    Command3 = new moxCommand3(QStringLiteral("&Einstellungen speichern"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command7 = new moxCommand3(QStringLiteral("&Absenderliste öffnen"), this);
    Command7->setObjectName(QStringLiteral("Command7"));
    buttons->addWidget(Command3);
    buttons->addWidget(Command7);
    buttons->addStretch();
    grid->addLayout(buttons, row++, 0, 1, 2);
    // The buttons took row 9, so this is the empty row 10. It soaks up spare height and keeps the
    // fields at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}
