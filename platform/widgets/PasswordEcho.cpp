/*
 * Gives password boxes a proxy style that answers the query for the password character and leaves
 * other hints to its base style.
 */
#include "platform/widgets/PasswordEcho.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {
class PasswordStarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
}

void usePasswordStars(QLineEdit *line)
{
    static QPointer<QStyle> style;
    if (!style) {
        // The proxy takes ownership of its base, hence a new style instead of the application's
        // own.
        style = new PasswordStarStyle(QStyleFactory::create(QApplication::style()->name()));
        // setStyle() takes no ownership, so the application keeps the shared style.
        style->setParent(qApp);
    }
    line->setStyle(style);
}
