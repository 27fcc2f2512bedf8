#pragma once
#include "platform/widgets/moxText.h"

#include <QLabel>
#include <QList>
#include <QString>

// Small builders shared by the tab pages of Form1.
namespace Form1TabHelpers {

inline QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A wrapped explanatory text.
inline QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// One element of the caption array Form1::Label1 (all elements share the name).
inline QLabel *caption(QList<QLabel *> &label1, int index, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label1"));
    l->setProperty("Index", index);
    if (label1.size() <= index)
        label1.resize(index + 1);
    label1[index] = l;
    return l;
}

inline moxText *box(const QString &name, moxText::Style style, QWidget *parent, const QString &text = {})
{
    auto *b = new moxText(style, parent);
    b->setObjectName(name);
    if (!text.isEmpty())
        b->setText(text);
    return b;
}

// A password box masks with "*" whatever the style would draw instead.
inline void maskWithStars(moxText *b)
{
    b->setPasswordMode(true);
    b->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

}
