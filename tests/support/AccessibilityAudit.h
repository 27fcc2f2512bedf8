#pragma once
// What a screen reader and a keyboard user meet in a window: the focusable
// controls without an accessible name, and hidden controls that still take focus.
#include <QAbstractButton>
#include <QAccessible>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace AccessibilityAudit {

inline QString describe(const QWidget *w, const QWidget *window)
{
    QStringList path;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            path.prepend(p->objectName());
    return path.join(u'/') + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className())
           + QStringLiteral(")");
}

// A control that Tab reaches itself (not through a focus proxy).
inline bool takesTabFocus(const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); }

inline QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// Calls `visit` once with the window as it is and once for every page of every
// tab strip in it, that page selected.
template <class F>
void forEveryPage(QWidget *window, F visit)
{
    visit();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        const int keep = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            visit();
        }
        tabs->setCurrentIndex(keep);
    }
}

// Visible controls that Tab reaches and that have no accessible name.
inline QStringList unnamedControls(QWidget *window)
{
    QStringList found;
    forEveryPage(window, [&] {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window) || !takesTabFocus(w) || !w->isEnabled())
                continue;
            const QString d = describe(w, window);
            if (accessibleName(w).isEmpty() && !found.contains(d))
                found << d;
        }
    });
    return found;
}

// True for a part of one of our compound controls (text box, HTML editor).
inline bool isBuiltInPart(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const QByteArray cls = p->metaObject()->className();
        if (cls == "moxText" || cls == "HTMLed")
            return true;
    }
    return false;
}

// Built-in parts of controls, hidden on their own (their parent shows), that
// still take focus, or buttons that still stand in the accessibility tree. Qt's
// own parts ("qt_...": a tool bar's overflow button) are left to Qt.
inline QStringList hiddenFocusable(QWidget *window)
{
    QStringList found;
    forEveryPage(window, [&] {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            QWidget *parent = w->parentWidget();
            if (!w->isHidden() || w->isWindow() || !parent || !parent->isVisibleTo(window)
                || !isBuiltInPart(w, window) || w->objectName().startsWith(QLatin1String("qt_"))
                || w->parentWidget()->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface *up = QAccessible::queryAccessibleInterface(parent);
            const bool exposedButton = qobject_cast<QAbstractButton *>(w) && up
                                       && up->indexOfChild(QAccessible::queryAccessibleInterface(w)) >= 0;
            if (w->focusPolicy() == Qt::NoFocus && !exposedButton)
                continue;
            const QString d = describe(w, window);
            if (!found.contains(d))
                found << d;
        }
    });
    return found;
}

// Number of visible, enabled controls that Tab reaches.
inline int focusableControls(QWidget *window)
{
    QList<QWidget *> seen;
    forEveryPage(window, [&] {
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisibleTo(window) && takesTabFocus(w) && w->isEnabled() && !seen.contains(w))
                seen << w;
    });
    return int(seen.size());
}

}

#include <QApplication>
#include <QRadioButton>
#include <algorithm>
#include <QRect>
#include <QTest>

namespace AccessibilityAudit {

// The controls Tab visits from `start` until focus comes back to it (at most `limit` presses).
inline QList<QWidget *> tabCycle(QWidget *start, int limit = 200)
{
    QList<QWidget *> visited;
    start->setFocus(Qt::TabFocusReason);
    QWidget *at = QApplication::focusWidget();
    if (!at)
        return visited;
    visited << at;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (!at || at == visited.first())
            break;
        visited << at;
    }
    return visited;
}

inline QRect rectIn(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// True when `a` comes before `b` in reading order within one column or line: it
// lies wholly above `b` in the same column, or to its left on the same line. (A
// column to the right may begin higher up.)
inline bool readsBefore(const QRect &a, const QRect &b)
{
    const bool sameColumn = a.left() <= b.right() && b.left() <= a.right();
    const bool sameLine = a.top() <= b.bottom() && b.top() <= a.bottom();
    return (sameColumn && a.bottom() < b.top()) || (sameLine && a.right() < b.left());
}

// Steps of the cycle that go back against the reading order, as "from -> to";
// the cycle is read from its topmost control on.
inline QStringList stepsAgainstReadingOrder(QList<QWidget *> cycle, QWidget *window)
{
    qsizetype first = 0;
    for (qsizetype i = 1; i < cycle.size(); ++i) {
        const QRect r = rectIn(cycle[i], window), f = rectIn(cycle[first], window);
        if (r.top() < f.top() || (r.top() == f.top() && r.left() < f.left()))
            first = i;
    }
    std::rotate(cycle.begin(), cycle.begin() + first, cycle.end());
    QStringList back;
    for (int i = 1; i < cycle.size(); ++i)
        if (readsBefore(rectIn(cycle[i], window), rectIn(cycle[i - 1], window)))
            back << describe(cycle[i - 1], window) + QStringLiteral(" -> ") + describe(cycle[i], window);
    return back;
}

// The visible, enabled controls that Tab reaches on the window as it is now. Of
// a group of option buttons Tab reaches one; the arrows move inside the group.
inline QList<QWidget *> focusableNow(QWidget *window)
{
    QList<QWidget *> list;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !takesTabFocus(w) || !w->isEnabled())
            continue;
        if (auto *option = qobject_cast<QRadioButton *>(w); option && option->autoExclusive()
            && std::any_of(list.begin(), list.end(), [&](QWidget *seen) {
                   return qobject_cast<QRadioButton *>(seen) && seen->parentWidget() == w->parentWidget();
               }))
            continue;
        list << w;
    }
    return list;
}

}
