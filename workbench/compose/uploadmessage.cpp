/*
 * Shows a modal notice about uploading local images, with a choice between closing it and going on
 * to the settings. Both buttons end the dialog with accept, so its result does not tell them
 * apart; settingsRequested is what marks the second choice. The owner has to connect to that
 * signal before running the dialog.
 */
#include "workbench/compose/uploadmessage.h"

#include "platform/widgets/moxCommand3.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

uploadmessage::uploadmessage(QWidget *parent) : QDialog(parent)
{
    setObjectName("uploadmessage");
    setWindowTitle(QStringLiteral("Hinweis"));
    setModal(true);

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    // Uses the desktop theme's icon where there is one; the style's own message box icon is the
    // fallback on platforms without icon themes.
    const QIcon icon = QIcon::fromTheme("dialog-information", style()->standardIcon(QStyle::SP_MessageBoxInformation));
    Picture1->setPixmap(icon.pixmap(48, 48));
    Picture1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Label1 = new QLabel(hintText(), this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    // A word-wrapped label has no natural width of its own; the minimum keeps the three paragraphs
    // from becoming a tall, narrow column.
    Label1->setMinimumWidth(420);

    Command1 = new moxCommand3(QStringLiteral("&Okay"), this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    Command2 = new moxCommand3(QStringLiteral("&Einstellungen vornehmen"), this);
    Command2->setObjectName("Command2");

    auto *top = new QHBoxLayout;
    top->addWidget(Picture1);
    top->addWidget(Label1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    // Command1 is created before Command2, so the default order would run against the row.
    setTabOrder(Command2, Command1);  // Tab goes from left to right
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it and a longer
    // text still gets its room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &moxCommand3::Click, this, [this] { accept(); });
    connect(Command2, &moxCommand3::Click, this, [this] {
        // Emitted before accept, so directly connected receivers run while the dialog is still
        // open.
        emit settingsRequested();
        accept();
    });
}

// The text holds no tags, so QLabel takes it as plain text and each "\n\n" shows as a blank line
// between paragraphs.
QString uploadmessage::hintText()
{
    // Line breaks stand in for the runs of blanks that made the old label wrap.
    return QStringLiteral(
               "Bitte beachten Sie, dass alle Bilder, welche Sie lokal in den Text einfügen, erst auf den "
               "Server galaden werden müssen.")
        + "\n\n"
        + QStringLiteral(
              "Klicken Sie dazu im Menü auf \"Newsletter /  Lokale Bilder up- loaden...\". Die Bilder werden "
              "dann auf Ihren Server gespeichert und der Pfad zu den Bildern wird automatisch umgewandelt.")
        + "\n\n"
        + QStringLiteral(
              "Die Einstellungen, wo Ihre Bilder auf Ihren Server gespeichert werden nehmen Sie bitte im "
              "Reiter/Tab \"Bilder-Upload\" vor oder klicken Sie auf den Button \"Einstellungen vornehmen\".");
}
