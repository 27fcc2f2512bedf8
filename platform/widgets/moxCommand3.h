#pragma once
#include <QIcon>
#include <QPushButton>
#include <functional>

class QMenu;

// Push button with a caption, a numbered picture, an optional toggle state and an
// optional drop-down menu of keyed items.
class moxCommand3 : public QPushButton {
    Q_OBJECT
public:
    explicit moxCommand3(QWidget *parent = nullptr);
    moxCommand3(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    bool Enabled() const { return isEnabled(); }

    // Picture number; the icon comes from the picture source (none = no icon).
    int Picture() const { return m_picture; }
    void setPicture(int number);
    using PictureSource = std::function<QIcon(int)>;
    static void setPictureSource(PictureSource source);
    static QIcon pictureIcon(int number);

    // Toggle button: a click flips Pressed.
    bool Toggle() const { return isCheckable(); }
    void setToggle(bool toggle) { setCheckable(toggle); }
    bool Pressed() const { return isChecked(); }
    void setPressed(bool pressed) { setChecked(pressed); }

    // Index inside a control array; -1 when the button stands alone.
    int Index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    // Drop-down items, shown by an arrow beside the caption.
    void AddMenuItem(const QString &key, const QString &caption);
    void AddMenuSeparator();
    QStringList menuKeys() const;
    // Raises MenuClick as if the item had been picked (for the item's action).
    void triggerMenuItem(const QString &key);

    // Opens the drop-down items (the arrow at the right, or Alt+Down).
    void showMenu();
    // The drop-down items (nullptr when the button has none).
    QMenu *dropDownMenu() const { return m_menu; }
    bool isOnArrow(const QPoint &pos) const;
    // Width of the drop-down arrow at the right; 0 without drop-down items.
    int arrowWidth() const;
    QSize sizeHint() const override;

signals:
    void Click(int index);
    void MenuClick(const QString &key, int index);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool isOwnAccessKey(const QKeyEvent *event) const;

    QMenu *m_menu = nullptr;
    int m_picture = 0;
    int m_index = -1;
};
