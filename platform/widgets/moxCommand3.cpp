#include "platform/widgets/moxCommand3.h"

#include <QMenu>

namespace {
moxCommand3::PictureSource &pictureSource()
{
    static moxCommand3::PictureSource source;
    return source;
}
}

moxCommand3::moxCommand3(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { emit Click(m_index); });
}

moxCommand3::moxCommand3(const QString &caption, QWidget *parent) : moxCommand3(parent)
{
    setText(caption);
}

void moxCommand3::setPicture(int number)
{
    m_picture = number;
    setIcon(pictureIcon(number));
}

void moxCommand3::setPictureSource(PictureSource source) { pictureSource() = std::move(source); }

QIcon moxCommand3::pictureIcon(int number)
{
    return number != 0 && pictureSource() ? pictureSource()(number) : QIcon();
}

void moxCommand3::AddMenuItem(const QString &key, const QString &caption)
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        setMenu(m_menu);
    }
    QAction *item = m_menu->addAction(caption);
    item->setObjectName(key);
    connect(item, &QAction::triggered, this, [this, key] { emit MenuClick(key, m_index); });
}

void moxCommand3::AddMenuSeparator()
{
    if (m_menu)
        m_menu->addSeparator();
}

QStringList moxCommand3::menuKeys() const
{
    QStringList keys;
    if (m_menu)
        for (QAction *a : m_menu->actions())
            if (!a->isSeparator())
                keys << a->objectName();
    return keys;
}

void moxCommand3::triggerMenuItem(const QString &key)
{
    if (!m_menu)
        return;
    for (QAction *a : m_menu->actions())
        if (!a->isSeparator() && a->objectName() == key && a->isEnabled()) {
            a->trigger();
            return;
        }
}
