/*
 * Shows the picture and version, waits 2000 ms, then hands over to the next window. The
 * constructor builds the controls, sets the hourglass and starts the timer; timerStep then looks
 * for the marker file and opens the installer if it is there, otherwise Form1. The hourglass
 * applies to the whole application, so the branches and handlers of timerStep all take it off
 * again.
 */
#include "workbench/startup/frmSplash.h"

#include "common/Forms.h"
#include "common/Product.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/TextHelpers.h"
#include "common/Twips.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/Form1Pictures.h"
#include "workbench/startup/Startup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

// A splash-screen window does not count as the last window: closing it before the
// installer opens does not end the program.
frmSplash::frmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(twipsToPixels(6345), twipsToPixels(3885));
    // The size comes first: rect() below gives the picture and the centring their final area. At
    // 15 twips per pixel it would be 423 by 259.
    setFixedSize(size);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(Form1Pictures::pixmap(QStringLiteral("splash"), size));

    Label1 = new QLabel(QStringLiteral("Version 2.5.0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Label1->setGeometry(185, 160, 200, 24);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::timerStep);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Load step.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label1->setText(Product::version());
    Timer1->start();
}

frmSplash::~frmSplash() = default;

QString frmSplash::installerMarkerPath() { return ProgramFolder::file(QStringLiteral("html_script1.txt")); }

// Override pointers form a stack, so a single restore would only uncover the one below. With two
// set the loop pops twice; with none it does nothing.
void frmSplash::restoreDefaultPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void frmSplash::timerStep()
{
    Timer1->stop();
    // Exceptions must not pass from a slot into Qt's event loop, so both kinds end here in a
    // message box, shown after the hourglass is gone.
    try {
        if (IsFilePath(installerMarkerPath())) {
            // Closed first, so the timer cannot fire again while the installer
            // yields to the event loop; the installer has closed itself on return.
            close();
            // close() also schedules the deletion of this object, so the calls after it are free
            // or static functions.
            openTemplateInstaller();
            restoreDefaultPointer();
        } else {
            defaultForm<Form1>()->show();
            close();
            restoreDefaultPointer();
        }
    } catch (const RuntimeError &e) {
        restoreDefaultPointer();
        MsgBox(QString::number(e.number) + u' ' + e.description);
    } catch (const std::exception &e) {
        restoreDefaultPointer();
        MsgBox(QStringLiteral("51 ") + QString::fromLocal8Bit(e.what()));
    }
}
