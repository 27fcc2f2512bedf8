#include "workbench/sending/frmLog.h"

#include "platform/widgets/Captions.h"
#include "platform/widgets/moxText.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<frmLog> &theLog()
{
    static QPointer<frmLog> log;
    return log;
}
}

frmLog::frmLog(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Protokoll"));
    setAttribute(Qt::WA_DeleteOnClose); // closing discards the text
    txtStatus = new moxText(moxText::LogBox, this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    Captions::name(txtStatus, QStringLiteral("Logbuch"));
    txtStatus->setLocked(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(txtStatus);
    resize(560, 380);
}

void frmLog::showEvent(QShowEvent *event)
{
    // Centred on the screen when it first appears, not over the main window's corner.
    if (!m_placed) {
        m_placed = true;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

frmLog *frmLog::instance()
{
    QPointer<frmLog> &log = theLog();
    if (!log)
        log = new frmLog();
    return log;
}

frmLog *frmLog::existing() { return theLog(); }

void frmLog::addProtocolLine(const QString &line)
{
    moxText *box = instance()->txtStatus;
    // Collapse the selection at the end so every line follows the one before.
    box->setSelStart(box->Text().size());
    box->setSelLength(0);
    box->setSelText(line);
}

void frmLog::showLog()
{
    frmLog *log = instance();
    log->show();
    log->raise();
    log->activateWindow();
}

void frmLog::showLogModal()
{
    QPointer<frmLog> log = instance();
    if (log->isVisible())
        log->hide(); // modality takes effect only when the window is shown again
    log->setWindowModality(Qt::ApplicationModal);
    log->show();
    log->raise();
    QEventLoop loop;
    connect(log, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

bool frmLog::saveLog(const QString &path) { return instance()->txtStatus->SaveToFile(path); }
