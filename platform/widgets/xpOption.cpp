/*
 * Passes on only the switch to selected, so an option losing its selection stays silent.
 */
#include "platform/widgets/xpOption.h"

xpOption::xpOption(QWidget *parent) : QRadioButton(parent)
{
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            emit Click();
    });
}

xpOption::xpOption(const QString &caption, QWidget *parent) : xpOption(parent) { setText(caption); }
