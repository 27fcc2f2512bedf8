#include "platform/widgets/moxTabStrip.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTabBar>

moxTabStrip::moxTabStrip(QWidget *parent) : QTabWidget(parent)
{
    // The strip takes the focus (for its tab bar) and is announced by this name.
    setAccessibleName(QStringLiteral("Registerkarten"));
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            emit Click(index + 1);
    });
    // From anywhere in the window, also inside a grid or the editor, which keep
    // these keys for themselves otherwise.
    const struct {
        QKeyCombination keys;
        int step;
    } keys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},  // how some keyboards report it
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(QKeySequence(k.keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int step = k.step;
        connect(shortcut, &QShortcut::activated, this, [this, step] { stepTab(step); });
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, step] { stepTab(step); });
    }
}

// The next (+1) or previous (-1) enabled tab, going round at the ends.
void moxTabStrip::stepTab(int step)
{
    const int n = count();
    for (int i = 1; i < n; ++i) {
        const int at = ((currentIndex() + step * i) % n + n) % n;
        if (isTabEnabled(at)) {
            setCurrentIndex(at);
            enterPage(currentWidget());
            return;
        }
    }
}

void moxTabStrip::setKeyboardEntry(QWidget *page, QWidget *control) { m_entries.insert(page, control); }

// A page switched to by keyboard is entered at its first control, whichever the
// direction, or where the page's owner asked (an editor's document).
void moxTabStrip::enterPage(QWidget *page)
{
    if (!page)
        return;
    if (QWidget *entry = m_entries.value(page)) {
        entry->setFocus(Qt::TabFocusReason);
        return;
    }
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled()
            && w->isVisibleTo(page)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    tabBar()->setFocus(Qt::TabFocusReason);  // a page without controls
}

// Qt's own Ctrl+Tab of a tab widget, reached when the shortcuts are not: the same step.
void moxTabStrip::keyPressEvent(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier) && count() > 1) {
        stepTab(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1);
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

int moxTabStrip::AddTab(const QString &caption, QWidget *page)
{
    return addTab(page, caption) + 1;
}

void moxTabStrip::setSelectedTab(int tab)
{
    if (tab >= 1 && tab <= count())
        setCurrentIndex(tab - 1);
}
