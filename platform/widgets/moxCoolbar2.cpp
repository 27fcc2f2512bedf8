#include "platform/widgets/moxCoolbar2.h"

#include "platform/widgets/Captions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>

// The bar becomes the QObject parent and so deletes the entry. The action and button pointers
// start out null until the bar's Add functions set them.
moxCoolbarButton::moxCoolbarButton(moxCoolbar2 *bar, const QString &key, bool separator)
    : QObject(bar), m_bar(bar), m_key(key), m_separator(separator)
{
}

bool moxCoolbarButton::Enabled() const { return m_action->isEnabled(); }
void moxCoolbarButton::setEnabled(bool enabled) { m_action->setEnabled(enabled); }

QString moxCoolbarButton::Caption() const { return m_caption; }

void moxCoolbarButton::setCaption(const QString &caption)
{
    if (!m_button)
        return;
    m_caption = caption;
    updateActionText();
    m_button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

QString moxCoolbarButton::ToolTip() const { return m_toolTip; }
void moxCoolbarButton::setToolTip(const QString &tip)
{
    if (!m_button)
        return;
    m_toolTip = tip;
    updateActionText();
}

void moxCoolbarButton::setAccessibleName(const QString &name)
{
    m_accessibleName = name;
    updateActionText();
}

// The action carries the caption, so the overflow menu names the key; a
// picture-only key is named there, and for screen readers, by its tooltip,
// or by the name given to it.
void moxCoolbarButton::updateActionText()
{
    const QString name = m_caption.isEmpty() ? QTextDocumentFragment::fromHtml(m_toolTip).toPlainText() : m_caption;
    m_action->setText(name);
    m_action->setIconText(name);
    QString tip = m_toolTip.isEmpty() ? (m_caption.isEmpty() ? m_accessibleName : m_caption) : m_toolTip;
    if (!m_keys.isEmpty()) {
        const QString named = QStringLiteral("(%1)").arg(Captions::keyText(m_keys));
        tip = Qt::mightBeRichText(tip) ? tip + QStringLiteral("<p>%1</p>").arg(named)
                                       : (tip.isEmpty() ? named : tip + u' ' + named);
    }
    m_action->setToolTip(tip);
    m_button->setAccessibleName(Captions::plain(m_accessibleName.isEmpty() ? name : m_accessibleName));
}

void moxCoolbarButton::setShortcuts(const QList<QKeySequence> &keys, bool bind)
{
    if (!m_button)
        return;
    m_keys = keys;
    m_action->setShortcuts(bind ? keys : QList<QKeySequence>());
    updateActionText();
}

QList<QKeySequence> moxCoolbarButton::Shortcuts() const { return m_keys; }

void moxCoolbarButton::setTakesFocus(bool takes)
{
    if (m_button)
        m_button->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
}

QStringList moxCoolbarButton::MenuItemKeys() const
{
    QStringList keys;
    if (m_menu)
        for (const QAction *item : m_menu->actions())
            if (!item->isSeparator())
                keys << item->objectName();
    return keys;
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
    // The menu is made with the first item. MenuButtonPopup keeps the button's own click and opens
    // the menu from a separate arrow part.
    if (!m_menu) {
        m_menu = new QMenu(m_bar);
        m_button->setMenu(m_menu);
        m_button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QAction *item = m_menu->addAction(caption);
    item->setObjectName(key);
    // The position is worked out from the key when the item is picked; with duplicate keys it is
    // that of the first entry.
    connect(item, &QAction::triggered, m_bar, [this, key] {
        emit m_bar->MenuClick(m_bar->indexOf(m_key), key);
    });
}

void moxCoolbarButton::AddMenuSeparator()
{
    // Before the first item there is no menu, so a leading separator is dropped.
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
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

moxCoolbarButton *moxCoolbar2::AddButton(const QString &key, const QString &toolTip, const QIcon &icon,
                                         const QString &caption)
{
    auto *entry = new moxCoolbarButton(this, key, false);
    // A plain action, not a widget: the bar's overflow button lists the keys
    // that do not fit, and choosing one there runs it.
    entry->m_action = m_bar->addAction(icon, caption);
    entry->m_action->setObjectName(key);
    // QToolBar makes a QToolButton for a plain action; the entry needs it for its style, menu and
    // accessible name.
    entry->m_button = qobject_cast<QToolButton *>(m_bar->widgetForAction(entry->m_action));
    entry->m_button->setObjectName(key);
    entry->m_button->setAutoRaise(true);
    entry->setCaption(caption);
    entry->setToolTip(toolTip);
    connect(entry->m_action, &QAction::triggered, this, [this, key] { emit ButtonClick(key); });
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
    // Position 1 is m_buttons[0]; 0 and size() + 1 give nullptr.
    return index >= 1 && index <= m_buttons.size() ? m_buttons[index - 1] : nullptr;
}

moxCoolbarButton *moxCoolbar2::ButtonItem(const QString &key) const
{
    const int i = indexOf(key);
    return i ? m_buttons[i - 1] : nullptr;
}

int moxCoolbar2::indexOf(const QString &key) const
{
    // Separators are stored with an empty key, so without this test an empty key would find the
    // first of them.
    if (key.isEmpty())
        return 0;
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->m_key == key)
            return i + 1;
    return 0;
}
