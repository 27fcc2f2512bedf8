/*
 * Builds the archiving page in a two-column grid, from top to bottom, with row as the running line
 * number. It creates the controls and their starting state only; their signals are connected
 * elsewhere.
 */
#include "workbench/mainwindow/Form1TabArchive.h"

#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/xpOption.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QGridLayout>

using namespace Form1TabHelpers;

// Adds its caption to label1, a list owned by the caller and shared with other pages.
Form1TabArchive::Form1TabArchive(QList<QLabel *> &label1, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabArchivierung"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(label(QStringLiteral("lblArchivFrage"),
                          QStringLiteral("Soll Ihr Newsletter bzw. Ihr Rundschreiben archiviert werden?"), this),
                    row++, 0, 1, 2);
    grid->addWidget(note(QStringLiteral("Bei aktivierter Archivierung wird von jeder versendeten Nachricht eine "
                                        "Kopie abgelegt, je Versand in einem eigenen Ordner."),
                         this),
                    row++, 0, 1, 2);
    xpOption1 = new xpOption(QStringLiteral("Ja, Archivierung aktivieren"), this);
    xpOption1->setObjectName(QStringLiteral("xpOption1"));
    xpOption2 = new xpOption(QStringLiteral("Nein, keine Archivierung verwenden"), this);
    xpOption2->setObjectName(QStringLiteral("xpOption2"));
    // Archiving starts switched off, until other code or the user picks the first option.
    xpOption2->setValue(true);
    grid->addWidget(xpOption1, row++, 0, 1, 2);
    grid->addWidget(xpOption2, row++, 0, 1, 2);

    // Index 16 is a fixed place in the shared list. If the list is shorter, caption enlarges it to
    // 17 elements and leaves the skipped ones null.
    QLabel *formatCaption = caption(label1, 16, QStringLiteral("Format der zu archivierenden Nachrichten:"), this);
    // The row is not advanced here because the box goes beside the caption; the increment follows
    // with the box.
    grid->addWidget(formatCaption, row, 0);
    txtArchivformat = box(QStringLiteral("txtArchivformat"), moxText::DropDownList, this);
    Captions::link(formatCaption, txtArchivformat);
    grid->addWidget(txtArchivformat, row++, 1);
    grid->addWidget(label(QStringLiteral("lblArchivOrt"),
                          QStringLiteral("Die Nachrichten werden im Programmverzeichnis in den Ordner \"archiv\" "
                                         "gespeichert."),
                          this),
                    row++, 0, 1, 2);
    Command8 = new moxCommand3(QStringLiteral("&Ordner öffnen"), this);
    Command8->setObjectName(QStringLiteral("Command8"));
    grid->addWidget(Command8, row++, 0, Qt::AlignLeft);
    // After seven rows, 0 to 6, row is 7. This empty line takes the spare height and keeps the
    // controls at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}
