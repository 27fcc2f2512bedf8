/*
 * Shows a fractional value between two limits on a bar of 1000 steps. Each setter stores its
 * number, then has show_ work out the filled share again, so the limits and the value can be set
 * in any order.
 */
#include "platform/widgets/xpProgress.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <cmath>

xpProgress::xpProgress(QWidget *parent) : QWidget(parent), m_bar(new QProgressBar(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    m_bar->setObjectName("bar");
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    show_();
}

void xpProgress::setValue(double value)
{
    // NaN and infinity become 0 here, since the clamp in show_ would let a NaN through to the
    // rounding.
    m_value = std::isfinite(value) ? value : 0;
    show_();
}

void xpProgress::setMax(double max)
{
    m_max = std::isfinite(max) ? max : 0;
    show_();
}

void xpProgress::setMin(double min)
{
    m_min = std::isfinite(min) ? min : 0;
    show_();
}

int xpProgress::shownPerMille() const { return m_bar->value(); }

// The bar itself works in whole steps; the value stays as the caller set it.
void xpProgress::show_()
{
    const double span = m_max - m_min;
    // With limits 0 and 100, 45.678 gives 0.45678 and step 457. The bar is empty while the maximum
    // isn't above the minimum.
    double share = span > 0 ? (m_value - m_min) / span : 0;
    share = std::clamp(share, 0.0, 1.0);
    m_bar->setValue(int(std::lround(share * 1000)));
}
