/*
 * A push button with a numbered picture and an optional drop-down menu, which comes into being
 * with the first AddMenuItem(). A click on the main part emits Click; the arrow strip at the
 * right, Alt+Down or showMenu() opens the menu, whose items emit MenuClick with their key. Whether
 * m_menu exists decides the width, the painting, the mouse handling and what screen readers are
 * told. The pictures come from one source shared by all buttons, to be set before the pictures
 * are.
 */
#include "platform/widgets/moxCommand3.h"

#include "platform/widgets/Captions.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMenu>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
moxCommand3::PictureSource &pictureSource()
{
    // A static inside the function exists from its first use on, whatever order other files
    // initialise in.
    static moxCommand3::PictureSource source;
    return source;
}

const QString kPress = QStringLiteral("press");
const QString kShowMenu = QStringLiteral("showMenu");

// The button as screen readers see it: a push button, or a menu button whose
// drop-down items are its child while it has them.
class moxCommand3Accessible : public QAccessibleWidget {
public:
    explicit moxCommand3Accessible(moxCommand3 *button) : QAccessibleWidget(button, QAccessible::PushButton) {}
    moxCommand3 *button() const { return static_cast<moxCommand3 *>(widget()); }

    QAccessible::Role role() const override
    {
        // Asked afresh each time, because a button can gain its menu after this object was made;
        // the role given to the constructor would then be out of date.
        return button()->dropDownMenu() ? QAccessible::ButtonMenu : QAccessible::PushButton;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        s.hasPopup = button()->dropDownMenu() != nullptr;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = button()->accessibleName();
            // A name set explicitly goes before the caption.
            return own.isEmpty() ? Captions::plain(button()->text()) : own;
        }
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return button()->dropDownMenu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        // The menu is the single child, at index 0; its items are the menu's own children.
        return index == 0 && button()->dropDownMenu() ? QAccessible::queryAccessibleInterface(button()->dropDownMenu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && button()->dropDownMenu() && child->object() == button()->dropDownMenu() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        QStringList names{kPress};
        if (button()->dropDownMenu())
            names << kShowMenu;
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        // Requests from screen readers do not pass through the normal input handling, so a
        // disabled button is ruled out here.
        if (!button()->isEnabled())
            return;
        if (name == kPress)
            button()->click();
        else if (name == kShowMenu)
            button()->showMenu();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        const QString key = text(QAccessible::Accelerator);
        return name == kPress && !key.isEmpty() ? QStringList{key} : QStringList();
    }
};

QAccessibleInterface *accessibleCommand(const QString &key, QObject *object)
{
    // Qt asks the factory with class names; null leaves the object to other factories.
    if (key == QLatin1String("moxCommand3"))
        if (auto *button = qobject_cast<moxCommand3 *>(object))
            return new moxCommand3Accessible(button);
    return nullptr;
}
}

moxCommand3::moxCommand3(QWidget *parent) : QPushButton(parent)
{
    // The static makes the first button install the factory, and later ones skip it.
    static const bool factoryInstalled = (QAccessible::installFactory(&accessibleCommand), true);
    Q_UNUSED(factoryInstalled);
    // m_index is read at the time of the click, so a later change of the index counts.
    connect(this, &QPushButton::clicked, this, [this] { emit Click(m_index); });
}

moxCommand3::moxCommand3(const QString &caption, QWidget *parent) : moxCommand3(parent)
{
    setText(caption);
}

void moxCommand3::setPicture(int number)
{
    m_picture = number;
    // The icon is fetched at once; a source set afterwards does not change it.
    setIcon(pictureIcon(number));
}

void moxCommand3::setPictureSource(PictureSource source) { pictureSource() = std::move(source); }

QIcon moxCommand3::pictureIcon(int number)
{
    // Number 0 means no picture, and without a source the icon is empty as well.
    return number != 0 && pictureSource() ? pictureSource()(number) : QIcon();
}

void moxCommand3::AddMenuItem(const QString &key, const QString &caption)
{
    if (!m_menu) {
        // Not QPushButton::setMenu: that would turn every click into opening the
        // menu. The button keeps its own click; the arrow at the right opens it.
        m_menu = new QMenu(this);
        // The new arrow changes both the look and the size hint, so repainting and a new layout
        // are requested.
        update();
        updateGeometry();
    }
    QAction *item = m_menu->addAction(caption);
    // The key is kept as the object name, where menuKeys() and triggerMenuItem() find it.
    item->setObjectName(key);
    connect(item, &QAction::triggered, this, [this, key] { emit MenuClick(key, m_index); });
}

void moxCommand3::AddMenuSeparator()
{
    // A separator before the first item is ignored, as it would otherwise need a menu of its own.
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
            // Only the first enabled item with this key fires, even if the key occurs twice.
            a->trigger();
            return;
        }
}

int moxCommand3::arrowWidth() const { return m_menu ? 18 : 0; }

bool moxCommand3::isOnArrow(const QPoint &pos) const
{
    // With a width of 100 and the menu present, the arrow takes x = 82 and up.
    return m_menu && pos.x() >= width() - arrowWidth();
}

void moxCommand3::showMenu()
{
    if (!m_menu || !isEnabled())
        return;
    // popup() returns at once, so the item can be highlighted while the menu is open.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    // The first item is highlighted, so Enter picks it at once.
    for (QAction *a : m_menu->actions())
        if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
            m_menu->setActiveAction(a);
            break;
        }
}

bool moxCommand3::isOwnAccessKey(const QKeyEvent *event) const
{
    // The caption's mnemonic includes the Alt key, so the comparison takes in the modifiers. A
    // caption without one never matches.
    const QKeySequence key = QKeySequence::mnemonic(text());
    return !key.isEmpty() && key == QKeySequence(event->keyCombination());
}

// A focused button takes its own access key as a press. Where a window gives the
// key twice, the first press brings the focus here and the next one presses.
bool moxCommand3::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && hasFocus() && isEnabled()
        && isOwnAccessKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key to keyPressEvent() as an ordinary key
        // press instead of running it as a shortcut.
        event->accept();
        return true;
    }
    return QPushButton::event(event);
}

void moxCommand3::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isOnArrow(event->position().toPoint())) {
        // The press does not reach QPushButton, so the button does not go down and no click
        // follows.
        showMenu();
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void moxCommand3::keyPressEvent(QKeyEvent *event)
{
    if (isOwnAccessKey(event)) {
        click();
        return;
    }
    if (m_menu && event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showMenu();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QSize moxCommand3::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // Room for the arrow is added to the normal size, so the caption keeps its full space.
    size.rwidth() += arrowWidth();
    return size;
}

void moxCommand3::paintEvent(QPaintEvent *event)
{
    if (!m_menu) {
        QPushButton::paintEvent(event);
        return;
    }
    // The caption is centred in the part left of the arrow, so the arrow never covers it.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const int w = arrowWidth();
    QStyleOptionButton label = option;
    // Only the copy is narrowed by the arrow's width; the bevel above still spans the whole
    // button.
    label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(0, 0, -w, 0);
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this).adjusted(0, 0, -w, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
    const QRect arrow(width() - w, 0, w, height());
    painter.setPen(palette().color(QPalette::Mid));
    // The separating line keeps 4 pixels clear at the top and bottom.
    painter.drawLine(arrow.left(), 4, arrow.left(), height() - 5);
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    // Leaves an area about 8 high in the middle: at height 30, 11 go off above and below. The
    // width is 18 - 8 = 10.
    arrowOption.rect = arrow.adjusted(4, height() / 2 - 4, -4, -(height() / 2 - 4));
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
}
