#include "workbench/mainwindow/Form1TabUpload.h"

#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/Captions.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QGridLayout>

using namespace Form1TabHelpers;

Form1TabUpload::Form1TabUpload(QList<QLabel *> &label1, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBilderUpload"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(note(QStringLiteral("Bilder, die Sie von Ihrem Rechner in den Newsletter einfügen, müssen vor "
                                        "dem Versand auf Ihren Webserver geladen werden, damit die Empfänger sie "
                                        "sehen. Geben Sie hier die FTP-Zugangsdaten Ihres Servers, das Verzeichnis "
                                        "für die Bilder und dessen Internetadresse an."),
                         this),
                    row++, 0, 1, 2);
    auto add = [&](int index, const QString &text, QWidget *field) {
        QLabel *l = caption(label1, index, text, this);
        Captions::link(l, field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };

    txtServer = box(QStringLiteral("txtServer"), moxText::LineBox, this);
    add(7, QStringLiteral("Host / Server:"), txtServer);
    txtUser = box(QStringLiteral("txtUser"), moxText::LineBox, this);
    add(8, QStringLiteral("Username:"), txtUser);
    txtPass = box(QStringLiteral("txtPass"), moxText::LineBox, this);
    maskWithStars(txtPass);
    add(9, QStringLiteral("Passwort:"), txtPass);
    txtServerPfad = box(QStringLiteral("txtServerPfad"), moxText::LineBox, this);
    txtServerPfad->setButtonVisible(true);
    txtServerPfad->setButtonToolTip(QStringLiteral("Hilfe"));
    txtServerPfad->setButtonAccessibleName(QStringLiteral("Hilfe zum Pfad auf dem Server"));
    txtServerPfad->setButtonCaption(QStringLiteral("?"));
    add(10, QStringLiteral("Pfad auf dem Server:"), txtServerPfad);
    txtHTTPPfad = box(QStringLiteral("txtHTTPPfad"), moxText::LineBox, this, QStringLiteral("http://"));
    txtHTTPPfad->setButtonVisible(true);
    txtHTTPPfad->setButtonToolTip(QStringLiteral("Hilfe"));
    txtHTTPPfad->setButtonAccessibleName(QStringLiteral("Hilfe zum HTTP-Pfad"));
    txtHTTPPfad->setButtonCaption(QStringLiteral("?"));
    add(11, QStringLiteral("HTTP-Pfad:"), txtHTTPPfad);
    txtPassive = box(QStringLiteral("txtPassive"), moxText::DropDownList, this);
    add(12, QStringLiteral("Passive-Mode:"), txtPassive);
    txtTransfer = box(QStringLiteral("txtTransfer"), moxText::DropDownList, this);
    add(13, QStringLiteral("Transfer:"), txtTransfer);

    Command5 = new moxCommand3(QStringLiteral("&Einstellungen speichern"), this);
    Command5->setObjectName(QStringLiteral("Command5"));
    grid->addWidget(Command5, row++, 0, Qt::AlignLeft);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}
