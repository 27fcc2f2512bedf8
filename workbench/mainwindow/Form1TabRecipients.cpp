/*
 * Builds the recipients page: buttons and search box on top, the grid in the middle, a picture and
 * the recipient count at the bottom. The grid starts without data here, and the count is a fixed
 * starting text that other code must update.
 */
#include "workbench/mainwindow/Form1TabRecipients.h"

#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "workbench/mainwindow/Form1Pictures.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Form1TabHelpers;

Form1TabRecipients::Form1TabRecipients(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabEmailAdressen"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    const QString captions[] = {QStringLiteral("&Hinzufügen"), QStringLiteral("&Editieren"),
                                QStringLiteral("&Löschen")};
    // The three buttons share one object name and differ by index, which equals their position in
    // Command1: 0 adds, 1 edits, 2 deletes.
    for (int i = 0; i < 3; ++i) {
        auto *b = new moxCommand3(captions[i], this);
        b->setObjectName(QStringLiteral("Command1"));
        b->setIndex(i);
        Command1.append(b);
        top->addWidget(b);
    }
    // Index 2 is the delete button, so this line depends on the order of captions above.
    Command1[2]->AddMenuItem(QStringLiteral("alles"), QStringLiteral("&Alles löschen...!"));
    top->addStretch();
    // The hint is the real content of the box, not a placeholder, so a search must not take it for
    // input.
    moxText2 = box(QStringLiteral("moxText2"), moxText::LineBox, this, QStringLiteral("eMail suchen..."));
    moxText2->setMinimumWidth(200);
    // No caption label stands beside the box, so it is given a name directly instead of a link.
    Captions::name(moxText2, QStringLiteral("eMail suchen"));
    top->addWidget(moxText2);
    layout->addLayout(top);

    Grid1 = new moxDataGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Captions::name(Grid1, QStringLiteral("E-Mail Adressen"));
    layout->addWidget(Grid1, 1);

    auto *bottom = new QHBoxLayout;
    auto *image = label(QStringLiteral("Image1"), {}, this);
    image->setProperty("Index", 0);
    image->setPixmap(Form1Pictures::pixmap(QStringLiteral("email"), QSize(16, 16)));
    Image1.append(image);
    bottom->addWidget(image);
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("0 Empfänger vorhanden."), this);
    bottom->addWidget(Label9);
    bottom->addStretch();
    layout->addLayout(bottom);
}
