#include "platform/widgets/moxTabStrip.h"

#include <QShortcut>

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
            return;
        }
    }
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
