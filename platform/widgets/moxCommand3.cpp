#include "platform/widgets/moxCommand3.h"

#include <QMenu>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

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
        // Not QPushButton::setMenu: that would turn every click into opening the
        // menu. The button keeps its own click; the arrow at the right opens it.
        m_menu = new QMenu(this);
        update();
        updateGeometry();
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

int moxCommand3::arrowWidth() const { return m_menu ? 18 : 0; }

bool moxCommand3::isOnArrow(const QPoint &pos) const
{
    return m_menu && pos.x() >= width() - arrowWidth();
}

void moxCommand3::showMenu()
{
    if (!m_menu || !isEnabled())
        return;
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void moxCommand3::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isOnArrow(event->position().toPoint())) {
        showMenu();
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void moxCommand3::keyPressEvent(QKeyEvent *event)
{
    if (m_menu && event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showMenu();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QSize moxCommand3::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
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
    painter.drawLine(arrow.left(), 4, arrow.left(), height() - 5);
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    arrowOption.rect = arrow.adjusted(4, height() / 2 - 4, -4, -(height() / 2 - 4));
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
}
