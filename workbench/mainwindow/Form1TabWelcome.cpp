/*
 * Stacks the start page from top to bottom: a large product name, a slogan, a centred picture, and
 * below a stretch an empty label and a hidden text box. Slogan and picture have no member pointer
 * and can be found later by their object names.
 */
#include "workbench/mainwindow/Form1TabWelcome.h"

#include "workbench/mainwindow/Form1Pictures.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QFont>
#include <QVBoxLayout>

using namespace Form1TabHelpers;

Form1TabWelcome::Form1TabWelcome(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabWillkommen"));
    auto *layout = new QVBoxLayout(this);

    Label7 = label(QStringLiteral("Label7"), QStringLiteral("Orvane-Newsletter"), this);
    QFont big = Label7->font();
    // Scales the label's own font instead of setting a fixed size, so it follows the system font:
    // 10 points become 18.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    Label7->setFont(big);
    layout->addWidget(Label7);

    auto *slogan = note(QStringLiteral("Schnell und einfach HTML-Newsletter schreiben, formatieren, mit Bildern "
                                       "versehen und versenden (ohne HTML-Kenntnisse)."),
                        this);
    slogan->setObjectName(QStringLiteral("lblSlogan"));
    layout->addWidget(slogan);

    auto *picture = label(QStringLiteral("Picture1"), {}, this);
    picture->setPixmap(Form1Pictures::pixmap(QStringLiteral("willkommen"), QSize(160, 120)));
    layout->addWidget(picture, 0, Qt::AlignCenter);
    // Takes the free height, which pushes what follows to the bottom edge.
    layout->addStretch();

    Label15 = label(QStringLiteral("Label15"), {}, this);
    layout->addWidget(Label15);
    txtTeilbereiche = box(QStringLiteral("txtTeilbereiche"), moxText::MultiLineBox, this);
    // Stays in the layout but takes no room while hidden; its text can still be set and read.
    txtTeilbereiche->setVisible(false);
    layout->addWidget(txtTeilbereiche);
}
