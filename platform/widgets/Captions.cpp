#include "platform/widgets/Captions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace Captions {

QWidget *focusTarget(QWidget *widget)
{
    QWidget *w = widget;
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

QString keyText(const QList<QKeySequence> &keys)
{
    // Qt's own names are English unless its translation is loaded.
    static const struct {
        const char *qt;
        const char *german;
    } names[] = {{"Ctrl", "Strg"}, {"Shift", "Umschalt"}, {"Ins", "Einfg"}, {"Del", "Entf"},
                 {"Return", "Eingabe"}, {"Enter", "Eingabe"}, {"Backspace", "Rücktaste"}};
    QStringList out;
    for (const QKeySequence &k : keys) {
        QStringList parts = k.toString(QKeySequence::PortableText).split(u'+');
        for (QString &part : parts)
            for (const auto &n : names)
                if (part == QLatin1String(n.qt))
                    part = QString::fromUtf8(n.german);
        if (!out.contains(parts.join(u'+')))  // Return and Enter read alike
            out << parts.join(u'+');
    }
    return out.join(QStringLiteral(", "));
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
    // An editable list takes the focus in its line.
    if (auto *list = qobject_cast<QComboBox *>(focusTarget(box)); list && list->lineEdit())
        list->lineEdit()->setAccessibleName(n);
}

void link(QLabel *caption, QWidget *box)
{
    if (!caption || !box)
        return;
    // The caption relates to the control that takes the focus, not to a frame around it.
    caption->setBuddy(focusTarget(box));
    // Qt finds the caption of a plain box beside it by itself, but not that of a
    // list or grid, nor of the editor inside a compound control: the name goes on.
    name(box, caption->text());
}

}
