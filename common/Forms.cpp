#include "common/Forms.h"

#include <QApplication>
#include <QDialog>

#include "common/Transfers.h"

namespace {
bool g_unloading = false;
void defaultQuit() { QCoreApplication::quit(); }
void (*g_quit)() = &defaultQuit;
}

void releaseControls(QWidget *window)
{
    if (window->isWindow())
        window->hide();
    QList<QPointer<QWidget>> controls;
    for (QWidget *c : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        controls << c;
    for (const QPointer<QWidget> &c : controls)
        delete c.data();
}

bool isUnloadingAllForms() { return g_unloading; }
void setQuitFunction(void (*fn)()) { g_quit = fn ? fn : &defaultQuit; }
void resetUnloadState()
{
    g_unloading = false;
    Transfers::resetClosing();
}

void UnloadAllForms()
{
    if (g_unloading)
        return;
    g_unloading = true;
    // A transfer still running ends first; its worker gives up any wait on
    // this thread, and nothing new starts.
    Transfers::endAll(true);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        QPointer<QWidget> guard(w);
        if (!guard || w->property("orvaneUnloaded").toBool())
            continue;
        // Skip Qt's own helper windows (menus, tooltips) that belong to a window.
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        w->setProperty("orvaneUnloaded", true);
        if (auto *u = dynamic_cast<UnloadAware *>(w))
            u->aboutToUnload();
        if (!guard)
            continue;
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->done(QDialog::Rejected); // ends its exec() loop
        w->hide();
        if (w->property("orvaneBusy").toInt() > 0)
            w->setProperty("orvaneDeletePending", true);
        else
            w->deleteLater();
    }
    g_quit();
}

int execAndDelete(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    const int result = dialog->exec();
    if (guard && !isUnloadingAllForms())
        delete guard.data();
    return result;
}

FormBusy::FormBusy(QWidget *window) : m_window(window)
{
    if (m_window)
        m_window->setProperty("orvaneBusy", m_window->property("orvaneBusy").toInt() + 1);
}

FormBusy::~FormBusy()
{
    if (!m_window)
        return;
    // With two nested markers the count goes 2, 1, 0, and only the step to 0 deletes a pending
    // window.
    const int left = m_window->property("orvaneBusy").toInt() - 1;
    m_window->setProperty("orvaneBusy", left);
    if (left <= 0 && m_window->property("orvaneDeletePending").toBool())
        m_window->deleteLater();
}
