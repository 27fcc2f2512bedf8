/*
 * Builds the attachments page: a caption, a note, the file list and a line of buttons below it.
 * Only the list grows with the window, and filling it is left to other code.
 */
#include "workbench/mainwindow/Form1TabAttachments.h"

#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCommand3.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Form1TabHelpers;

Form1TabAttachments::Form1TabAttachments(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabAnlagen"));
    auto *layout = new QVBoxLayout(this);
    QLabel *listCaption = label(QStringLiteral("lblAnlagen"),
                                QStringLiteral("Anlagen, welche zusammen mit der E-Mail gesendet werden"), this);
    layout->addWidget(listCaption);
    layout->addWidget(note(QStringLiteral("Jede Datei dieser Liste wird jeder Nachricht des Versands angehängt. "
                                          "Die Liste wird nicht gespeichert und ist bei jedem Programmstart leer."),
                           this));
    lstAttachments = new QListWidget(this);
    lstAttachments->setObjectName(QStringLiteral("lstAttachments"));
    // Ties the caption to the list, so both have to exist by this point.
    Captions::link(listCaption, lstAttachments);
    layout->addWidget(lstAttachments, 1);

    // Created without a parent; addLayout at the end hands it to the page's layout, which then
    // owns it.
    auto *buttons = new QHBoxLayout;
    cmdAttachmentAdd = new moxCommand3(QStringLiteral("&Anlage hinzufügen"), this);
    cmdAttachmentAdd->setObjectName(QStringLiteral("cmdAttachmentAdd"));
    Command6 = new moxCommand3(QStringLiteral("Anlage &löschen"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    // Clearing the whole list is a drop-down item of the delete button, told apart by the key
    // "alle_anlagen".
    Command6->AddMenuItem(QStringLiteral("alle_anlagen"), QStringLiteral("&Alle Anlagen löschen..."));
    // There is nothing to delete while the list is empty, so code that adds files has to enable
    // the button.
    Command6->setEnabled(false);
    buttons->addWidget(cmdAttachmentAdd);
    buttons->addWidget(Command6);
    buttons->addStretch();
    layout->addLayout(buttons);
}
