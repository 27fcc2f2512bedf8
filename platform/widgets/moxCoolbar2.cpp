#include "platform/widgets/moxCoolbar2.h"

#include "platform/widgets/Captions.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

moxCoolbarButton::moxCoolbarButton(moxCoolbar2 *bar, const QString &key, bool separator)
    : QObject(bar), m_bar(bar), m_key(key), m_separator(separator)
{
}

bool moxCoolbarButton::Enabled() const { return m_button ? m_button->isEnabled() : m_action->isEnabled(); }

void moxCoolbarButton::setEnabled(bool enabled)
{
    if (m_button)
        m_button->setEnabled(enabled);
    else if (m_action)
        m_action->setEnabled(enabled);
}

QString moxCoolbarButton::Caption() const { return m_button ? m_button->text() : QString(); }

void moxCoolbarButton::setCaption(const QString &caption)
{
    if (!m_button)
        return;
    m_button->setText(caption);
    m_button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    updateAccessibleName();
}

QString moxCoolbarButton::ToolTip() const { return m_button ? m_button->toolTip() : QString(); }
void moxCoolbarButton::setToolTip(const QString &tip)
{
    if (m_button)
        m_button->setToolTip(tip);
    updateAccessibleName();
}

void moxCoolbarButton::setAccessibleName(const QString &name)
{
    m_accessibleName = name;
    updateAccessibleName();
}

// A picture-only button is announced by its tooltip, or by the name given to it.
void moxCoolbarButton::updateAccessibleName()
{
    if (!m_button)
        return;
    QString name = m_accessibleName;
    if (name.isEmpty())
        name = m_button->text().isEmpty() ? m_button->toolTip() : m_button->text();
    m_button->setAccessibleName(Captions::plain(name));
}

bool moxCoolbarButton::Visible() const { return m_action && m_action->isVisible(); }
void moxCoolbarButton::setVisible(bool visible)
{
    if (m_action)
        m_action->setVisible(visible);
}

void moxCoolbarButton::AddMenuItem(const QString &key, const QString &caption)
{
    if (!m_button)
        return;
    if (!m_menu) {
        m_menu = new QMenu(m_button);
        m_button->setMenu(m_menu);
        m_button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QAction *item = m_menu->addAction(caption);
    item->setObjectName(key);
    connect(item, &QAction::triggered, m_bar, [this, key] {
        emit m_bar->MenuClick(m_bar->indexOf(m_key), key);
    });
}

void moxCoolbarButton::AddMenuSeparator()
{
    if (m_menu)
        m_menu->addSeparator();
}

moxCoolbar2::moxCoolbar2(QWidget *parent) : QWidget(parent), m_bar(new QToolBar(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    m_bar->setObjectName("toolbar");
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
}

moxCoolbarButton *moxCoolbar2::AddButton(const QString &key, const QString &toolTip, const QIcon &icon,
                                         const QString &caption)
{
    auto *entry = new moxCoolbarButton(this, key, false);
    entry->m_button = new QToolButton(m_bar);
    entry->m_button->setObjectName(key);
    entry->m_button->setIcon(icon);
    entry->m_button->setAutoRaise(true);
    entry->setCaption(caption);
    entry->setToolTip(toolTip);
    entry->m_action = m_bar->addWidget(entry->m_button);
    connect(entry->m_button, &QToolButton::clicked, this, [this, key] { emit ButtonClick(key); });
    m_buttons.append(entry);
    return entry;
}

moxCoolbarButton *moxCoolbar2::AddSeparator()
{
    auto *entry = new moxCoolbarButton(this, QString(), true);
    entry->m_action = m_bar->addSeparator();
    m_buttons.append(entry);
    return entry;
}

moxCoolbarButton *moxCoolbar2::ButtonItem(int index) const
{
    return index >= 1 && index <= m_buttons.size() ? m_buttons[index - 1] : nullptr;
}

moxCoolbarButton *moxCoolbar2::ButtonItem(const QString &key) const
{
    const int i = indexOf(key);
    return i ? m_buttons[i - 1] : nullptr;
}

int moxCoolbar2::indexOf(const QString &key) const
{
    if (key.isEmpty())
        return 0;
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->m_key == key)
            return i + 1;
    return 0;
}
