/*
 * Passes each toggle on as Click; setting the value already held raises nothing.
 */
#include "platform/widgets/xpCheck.h"

xpCheck::xpCheck(QWidget *parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this, [this] { emit Click(); });
}

xpCheck::xpCheck(const QString &caption, QWidget *parent) : xpCheck(parent) { setText(caption); }
