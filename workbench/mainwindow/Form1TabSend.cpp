/*
 * Builds the sending page: send and cancel buttons, the current recipient with progress and
 * status, the result grid and the log buttons. It also creates the mail component, so the page
 * owns both the display and the sender. Nothing is sent or connected here.
 */
#include "workbench/mainwindow/Form1TabSend.h"

#include "platform/widgets/Captions.h"
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/FB_ToolsProgressBar.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "workbench/mainwindow/Form1Pictures.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Form1TabHelpers;

Form1TabSend::Form1TabSend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabVersand"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    cmdSend = new moxCommand3(QStringLiteral("&Senden"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    // The test message is a drop-down item of the send button, with its own key "testmail".
    cmdSend->AddMenuItem(QStringLiteral("testmail"), QStringLiteral("Testnachricht senden an..."));
    cmdCancel = new moxCommand3(QStringLiteral("&Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    top->addWidget(cmdSend);
    top->addWidget(cmdCancel);
    top->addSpacing(20);
    // The empty name leaves this label without an object name; only the number beside it is kept
    // in a member for updating.
    top->addWidget(label({}, QStringLiteral("Anzahl der vorhandenen E-Mail Adressen:"), this));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("0"), this);
    top->addWidget(Label2);
    top->addStretch();
    layout->addLayout(top);

    auto *progress = new QHBoxLayout;
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Empfänger:"), this);
    anwen = label(QStringLiteral("anwen"), {}, this);
    anwen->setTextFormat(Qt::PlainText); // shows recipient addresses, never as markup
    progress->addWidget(Label3);
    // The stretch lets the address use the rest of the line.
    progress->addWidget(anwen, 1);
    layout->addLayout(progress);
    ProgressBar1 = new FB_Tools::ProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(ProgressBar1);
    lblStatus = label(QStringLiteral("lblStatus"), {}, this);
    layout->addWidget(lblStatus);

    Grid2 = new moxDataGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Captions::name(Grid2, QStringLiteral("Versandstatus"));
    layout->addWidget(Grid2, 1);

    auto *bottom = new QHBoxLayout;
    Command4 = new moxCommand3(QStringLiteral("Logbuch a&ktivieren"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setToggle(true);
    // Matches the starting state, in which the log is off and the button offers to turn it on. The
    // number stands for a picture only once registerButtonPictures has set the source, and code
    // that switches the toggle has to change the picture too.
    Command4->setPicture(Form1Pictures::kLogOff);
    Command2 = new moxCommand3(QStringLiteral("&Logbuch ansehen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    bottom->addWidget(Command4);
    bottom->addWidget(Command2);
    bottom->addStretch();
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Label4"), this);
    // Hidden explicitly, so it stays hidden when the page is shown.
    Label4->setVisible(false);
    bottom->addWidget(Label4);
    layout->addLayout(bottom);

    // Has no place in the layout; the page is its parent and deletes it.
    moxSMTP1 = new moxSMTP(this);
    moxSMTP1->setObjectName(QStringLiteral("moxSMTP1"));
}
