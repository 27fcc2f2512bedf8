#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

class QLabel;
class QWidget;

// Captions and names of boxes for the keyboard and for screen readers.
namespace Captions {

// Links a caption label to its box: the caption's "&" key focuses the box, and
// the box is announced with the caption's text.
void link(QLabel *caption, QWidget *box);

// Names a box (or button) that has no caption of its own.
void name(QWidget *box, const QString &name);

// The control that takes the focus for the widget (the end of its focus proxies).
QWidget *focusTarget(QWidget *widget);

// Keys as a German desktop writes them: "Strg+Umschalt+S", "Einfg, Strg+N".
QString keyText(const QList<QKeySequence> &keys);

// A caption without its access-key marks: "&Name" -> "Name", "&&" -> "&".
QString plain(const QString &caption);

}
