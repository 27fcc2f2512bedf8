#include "platform/widgets/moxTabStrip.h"

moxTabStrip::moxTabStrip(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            emit Click(index + 1);
    });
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
