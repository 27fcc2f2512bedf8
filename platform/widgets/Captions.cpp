#include "platform/widgets/Captions.h"

#include <QLabel>
#include <QWidget>

namespace Captions {

QWidget *focusTarget(QWidget *widget)
{
    QWidget *w = widget;
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

QString plain(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == u'&')
            continue;
        out += caption[i];
    }
    return out.trimmed();
}

void name(QWidget *box, const QString &text)
{
    if (!box)
        return;
    const QString n = plain(text);
    box->setAccessibleName(n);
    if (QWidget *target = focusTarget(box); target != box)
        target->setAccessibleName(n);
}

void link(QLabel *caption, QWidget *box)
{
    if (!caption || !box)
        return;
    caption->setBuddy(box);
    // Qt finds the caption of a plain box beside it by itself, but not that of a
    // list or grid, nor of the editor inside a compound control: the name goes on.
    name(box, caption->text());
}

}
