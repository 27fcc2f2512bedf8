/*
 * Moves new sign-up templates from the program folder into its scripts subfolder behind a progress
 * window, then hands over to the main window. open() creates the window; Form_Load() shows it,
 * runs install() to its end within the same call, reports an error if one is thrown, and goes on
 * to openMainWindowAndClose(). install() walks the names from TemplateShipment and has
 * moveTemplate() rename each file. The bars follow timed pauses, not the amount of file work.
 * While m_working is set, closeEvent() refuses to close the window.
 */
#include "subscription/scriptinstall.h"

#include "common/Forms.h"
#include "common/PauseSeconds.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/TextHelpers.h"
#include "common/Twips.h"
#include "platform/widgets/xpProgress.h"
#include "subscription/InstallerPictures.h"
#include "subscription/TemplateShipment.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/startup/frmSplash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Six steps nearly fill a bar whose maximum is 100: 6 x 16.66 = 99.96.
constexpr double kStep = 16.66;
constexpr int kPictureSize = 48;

// A path or file access error naming the path and the system's reason.
RuntimeError accessError(const QString &path, int error)
{
    // The two-argument arg() fills both places in one pass, so a %2 inside the path is not taken
    // for a place marker. strerror() gives text in the local encoding.
    return {RuntimeError::PathFileAccess, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei (%1: %2)")
                                              .arg(path, QString::fromLocal8Bit(std::strerror(error)))};
}

void raiseByStep(xpProgress *bar) { bar->setValue(bar->Value() + kStep); }

// Hides a widget without giving its place in the layout to the others.
void keepPlaceWhenHidden(QWidget *w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}

scriptinstall::scriptinstall(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("scriptinstall"));
    setWindowTitle(QStringLiteral("Scripte werden installiert"));
    // close() also deletes the window, so it must be created with new, as open() does without
    // keeping a pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    setFixedSize(twipsToPixels(7125), twipsToPixels(2535));
    // Needs the final size set just above, because rect().center() is half of it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

scriptinstall::~scriptinstall() = default;

QString scriptinstall::scriptsFolder() { return ProgramFolder::file(QStringLiteral("scripts")); }

void scriptinstall::open() { (new scriptinstall)->Form_Load(); }

void scriptinstall::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);

    auto *top = new QGridLayout;
    top->setHorizontalSpacing(10);
    const qreal ratio = devicePixelRatioF();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(InstallerPictures::deleting(kPictureSize, ratio));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(InstallerPictures::installing(kPictureSize, ratio));
    for (QLabel *image : {Image1, Image2}) {
        image->setFixedSize(kPictureSize, kPictureSize);
        keepPlaceWhenHidden(image);
        // Both pictures lie in the same cell, so install() swaps them by hiding one and showing
        // the other, and the text beside them does not shift.
        top->addWidget(image, 0, 0, Qt::AlignTop);
    }
    Label1 = new QLabel(QStringLiteral("Neue oder geupdatete Scripte werden korrekt installiert. Zuvor werden die "
                                       "alten Scripte gelöscht. Bitte haben Sie einen Augenblick Geduld."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(Label1, 0, 1);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFrameShadow(QFrame::Sunken);
    auto *bars = new QVBoxLayout(Frame1);
    bars->setContentsMargins(8, 4, 8, 6);
    bars->setSpacing(2);
    Label3 = new QLabel(QStringLiteral("Installiere aktuelles Script:"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    xpProgress1 = new xpProgress(Frame1);
    xpProgress1->setObjectName(QStringLiteral("xpProgress1"));
    Label2 = new QLabel(QStringLiteral("Gesamt"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    xpProgress2 = new xpProgress(Frame1);
    xpProgress2->setObjectName(QStringLiteral("xpProgress2"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label3, xpProgress1, Label2, xpProgress2}) {
        keepPlaceWhenHidden(w);
        bars->addWidget(w);
    }
    for (xpProgress *bar : {xpProgress1, xpProgress2})
        bar->setFixedHeight(16);
    layout->addWidget(Frame1);
}

void scriptinstall::closeEvent(QCloseEvent *event)
{
    // The installer has no way to stop halfway: it runs to its end.
    if (m_working && !isUnloadingAllForms()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void scriptinstall::Form_Load()
{
    FormBusy busy(this);
    m_working = true;
    show();
    try {
        install();
    } catch (const RuntimeError &e) {
        frmSplash::restoreDefaultPointer();
        ShowErrorReport(e, objectName());
    } catch (const std::exception &e) {
        frmSplash::restoreDefaultPointer();
        ShowErrorReport(51, QString::fromLocal8Bit(e.what()), objectName());
    }
    // Must be cleared before openMainWindowAndClose(), whose close() would otherwise be refused by
    // closeEvent(). A reported error arrives here too, so the main window still opens after it.
    m_working = false;
    // "Programm beenden" in the error report ends everything, this window included.
    if (isUnloadingAllForms() || property("orvaneUnloaded").toBool())
        return;
    openMainWindowAndClose();
}

void scriptinstall::install()
{
    const QString folder = scriptsFolder();
    // mkdir() creates a single level, so the program folder itself must exist. The process umask
    // narrows 0777.
    if (!FolderExists3(folder) && ::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        throw accessError(folder, errno);

    Image1->hide();
    Image2->hide();
    xpProgress1->setValue(0);
    xpProgress1->setMax(100);
    xpProgress2->setValue(0);
    xpProgress2->setMax(100);
    xpProgress2->hide();
    Label2->hide();

    // Old templates are replaced file by file below, each only once its new file is
    // there; this phase only shows that they go.
    if (IsFilePath(folder + QStringLiteral("/html_script1.txt"))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Image1->show();
        Image2->hide();
        Label3->setText(QStringLiteral("Alte Scripte löschen..."));
        // Six pauses of half a second, so about three seconds, after which the bar stands at
        // 99.96. The phase is skipped when html_script1.txt is not in the folder yet, as on a
        // first installation.
        for (int i = 0; i < 6; ++i) {
            raiseByStep(xpProgress1);
            PauseSeconds(0.5f);
        }
        QApplication::restoreOverrideCursor();
    }

    // This second wait cursor is not taken back in install(); frmSplash::restoreDefaultPointer()
    // is called for it once install() has returned or thrown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    xpProgress2->show();
    Label2->show();
    Label3->setText(QStringLiteral("Installiere aktuelles Script:"));
    Image1->hide();
    Image2->show();

    QStringList failed;
    const QStringList &names = TemplateShipment::templateNames();
    // k counts from 1 for the label, as in "Gesamt (2 von 6)", so the list is read at k - 1. A
    // missing file is noted and the loop goes on. A failed rename throws out of the loop:
    // templates already moved stay in scripts, the later ones stay in the program folder.
    for (int k = 1; k <= names.size(); ++k) {
        if (!moveTemplate(names.at(k - 1)))
            failed << names.at(k - 1);
        // Runs after the file was handled, whether it was found or not; with the pause below, a
        // template takes about 1.5 seconds.
        for (int i = 1; i <= 100; ++i) {
            xpProgress1->setValue(i);
            PauseSeconds(0.01f);
        }
        Label2->setText(QStringLiteral("Gesamt (%1 von %2)").arg(k).arg(names.size()));
        raiseByStep(xpProgress2);
        PauseSeconds(0.5f);
    }
    // One missing template is enough to leave the shipment unconfirmed and show the list of names
    // instead.
    if (failed.isEmpty())
        TemplateShipment::confirmInstalled();
    else
        showFailedMoves(failed);
}

bool scriptinstall::moveTemplate(const QString &name)
{
    const QString from = ProgramFolder::file(name);
    // Tested first so that a missing file, or a folder of that name, gives false, while a failed
    // rename() throws.
    if (!QFileInfo(from).isFile())
        return false;
    // rename() replaces the old template in one step: it stays until the new one is in place.
    const QString to = scriptsFolder() + "/" + name;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw accessError(to, errno);
    return true;
}

void scriptinstall::showFailedMoves(const QStringList &names)
{
    MsgBox(QStringLiteral("Verschieben oder Umbenennen fehlgeschlagen:\r\n\r\n") + names.join(QStringLiteral("\r\n")),
           Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Fehler"));
}

void scriptinstall::openMainWindowAndClose()
{
    frmSplash::restoreDefaultPointer();
    // Shown before close() so that one window stays visible: by default Qt quits the application
    // when the last one closes.
    defaultForm<Form1>()->show();
    close();
}
