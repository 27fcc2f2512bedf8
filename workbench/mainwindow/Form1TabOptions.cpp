/*
 * Builds the page for subject, read receipt, priority and ZIP packing in a four-column grid.
 * Caption and control share a row, so row advances only with the last widget placed in it. The
 * captions also go into the shared list label1 at fixed indexes, which other code can use to reach
 * them.
 */
#include "workbench/mainwindow/Form1TabOptions.h"

#include "platform/widgets/Captions.h"
#include "platform/widgets/xpCheck.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>

using namespace Form1TabHelpers;

// Fills places 14, 15, 17 and 18 of label1. Place 16 belongs to the archiving page and stays null
// if this page is built first on a short list.
Form1TabOptions::Form1TabOptions(QList<QLabel *> &label1, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabWeitereEinstellungen"));
    auto *grid = new QGridLayout(this);
    int row = 0;

    QLabel *subjectCaption = caption(label1, 14, QStringLiteral("Betreffzeile des Newsletters:"), this);
    grid->addWidget(subjectCaption, row, 0);
    txtBetreff = box(QStringLiteral("txtBetreff"), moxText::DropDownBox, this);
    Captions::link(subjectCaption, txtBetreff);
    // Spans columns 1 to 3, so the subject box gets the full remaining width.
    grid->addWidget(txtBetreff, row++, 1, 1, 3);

    Check1 = new xpCheck(QStringLiteral("Lesebestätigung"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    grid->addWidget(Check1, row, 0);
    grid->addWidget(note(QStringLiteral("Mit jeder Nachricht wird eine Lesebestätigung angefordert. Ob sie "
                                        "gesendet wird, entscheidet das Mailprogramm des Empfängers."),
                         this),
                    row++, 1, 1, 3);

    QLabel *priorityCaption = caption(label1, 15, QStringLiteral("Priorität:"), this);
    grid->addWidget(priorityCaption, row, 0);
    txtPrio = box(QStringLiteral("txtPrio"), moxText::DropDownList, this);
    Captions::link(priorityCaption, txtPrio);
    // Takes column 1 only, unlike the subject box, so that the list stays narrow.
    grid->addWidget(txtPrio, row++, 1);
    grid->addWidget(note(QStringLiteral("Die Priorität wird der Nachricht mitgegeben; viele Mailprogramme "
                                        "heben Nachrichten mit hoher Priorität hervor."),
                         this),
                    row++, 1, 1, 3);

    ZIPCheck1 = new xpCheck(QStringLiteral("Anlagen in ZIP-Datei packen"), this);
    ZIPCheck1->setObjectName(QStringLiteral("ZIPCheck1"));
    grid->addWidget(ZIPCheck1, row++, 0, 1, 4);
    // The size line has a layout of its own, because its long caption would otherwise widen column
    // 0 for every row of the grid.
    auto *zipRow = new QHBoxLayout;
    QLabel *sizeCaption = caption(label1, 17, QStringLiteral("ab welcher Größe sollen die Dateien in ein ZIP-Archiv "
                                                             "gepackt werden?"),
                                  this);
    zipRow->addWidget(sizeCaption);
    // Starts with the text "10", which the caption after the box marks as kB. The box holds text,
    // so code using the size has to convert it.
    txtKB = box(QStringLiteral("txtKB"), moxText::LineBox, this, QStringLiteral("10"));
    Captions::link(sizeCaption, txtKB);
    txtKB->setMaximumWidth(80);
    zipRow->addWidget(txtKB);
    zipRow->addWidget(caption(label1, 18, QStringLiteral("kB"), this));
    zipRow->addStretch();
    grid->addLayout(zipRow, row++, 0, 1, 4);
    grid->addWidget(note(QStringLiteral("Sind die Anlagen zusammen mindestens so groß, werden sie als eine "
                                        "ZIP-Datei \"Anlagen.zip\" versendet."),
                         this),
                    row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    // Column 3 holds nothing by itself and takes the spare width, which reaches only widgets
    // spanning it.
    grid->setColumnStretch(3, 1);
}
