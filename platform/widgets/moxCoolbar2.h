#pragma once
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

class QToolBar;
class QToolButton;
class QMenu;
class moxCoolbar2;

// One tool-bar position: a button or a separator.
class moxCoolbarButton : public QObject {
    Q_OBJECT
public:
    QString Key() const { return m_key; }
    bool isSeparator() const { return m_separator; }
    bool Enabled() const;
    void setEnabled(bool enabled);
    QString Caption() const;
    void setCaption(const QString &caption);  // text shown on the button ("" = picture only)
    QString ToolTip() const;
    void setToolTip(const QString &tip);
    // Name for screen readers where the button shows neither caption nor tooltip.
    void setAccessibleName(const QString &name);
    // Keys that run the button from anywhere in its window, the first the main
    // one; the tooltip names them after its text: "Öffnen (Strg+O)". With `bind`
    // false the keys are only named: the window handles them itself.
    void setShortcuts(const QList<QKeySequence> &keys, bool bind = true);
    QList<QKeySequence> Shortcuts() const;
    // Lets Tab reach the button (Space or Enter presses it).
    void setTakesFocus(bool takes);
    bool Visible() const;
    void setVisible(bool visible);
    // Keys of the drop-down entries, in their order.
    QStringList MenuItemKeys() const;
    // Drop-down entries of the button.
    void AddMenuItem(const QString &key, const QString &caption);
    void AddMenuSeparator();
    QToolButton *button() const { return m_button; }

private:
    friend class moxCoolbar2;
    moxCoolbarButton(moxCoolbar2 *bar, const QString &key, bool separator);
    void updateActionText();
    moxCoolbar2 *m_bar;
    QString m_key;
    bool m_separator;
    QToolButton *m_button = nullptr;
    QAction *m_action = nullptr;
    QMenu *m_menu = nullptr;
    QString m_caption;
    QString m_toolTip;
    QString m_accessibleName;
    QList<QKeySequence> m_keys;
};

// Tool bar of keyed buttons; positions (separators included) count from 1.
class moxCoolbar2 : public QWidget {
    Q_OBJECT
public:
    explicit moxCoolbar2(QWidget *parent = nullptr);

    moxCoolbarButton *AddButton(const QString &key, const QString &toolTip, const QIcon &icon = {},
                                const QString &caption = {});
    moxCoolbarButton *AddSeparator();
    int ButtonCount() const { return int(m_buttons.size()); }
    moxCoolbarButton *ButtonItem(int index) const;          // by position from 1; nullptr outside
    moxCoolbarButton *ButtonItem(const QString &key) const;  // by key
    int indexOf(const QString &key) const;                   // 0 when unknown

signals:
    void ButtonClick(const QString &key);
    void MenuClick(int buttonIndex, const QString &itemKey);

private:
    friend class moxCoolbarButton;
    QToolBar *m_bar;
    QList<moxCoolbarButton *> m_buttons;
};
