#pragma once
#include "KinetelExport.h"
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

// One tooltip window of the control: a topmost popup without owner that follows
// the registered tool widget by watching its mouse events. Text, title with
// icon, plain or balloon form, delay and visible times, width and colours.
class MOXKINETEL_EXPORT clsToolTip : public QObject {
    Q_OBJECT
public:
    clsToolTip();
    ~clsToolTip() override;

    // The parent is not used: the tip is a popup of its own.
    void Create(QWidget *parentWindow, bool alwaysTip, bool balloonTip);
    void Destroy();
    // Registers the widget as the tool; the tip is not centred on it.
    void AddControl(QWidget *tool, const QString &caption, bool centerToolTip = false);
    // Icon 0 none, 1 information, 2 warning, 3 error.
    void SetToolTipTitle(const QString &title, int titleIcon);
    QString ToolTipText() const { return m_text; }
    void setToolTipText(const QString &text);
    void CloseTip();

    QWidget *hwnd() const { return m_window; }
    int MaxWidth() const { return m_maxWidth; }
    void setMaxWidth(int pixels);
    // Both clamped to 0..32767 ms.
    void setDelayTime(int ms);
    void setVisibleTime(int ms);
    int delayTime() const { return m_delayTime; }
    int visibleTime() const { return m_visibleTime; }
    void setToolTipBackColor(quint32 colour);
    void setToolTipTextColor(quint32 colour);
    // Nothing happens for none.
    void setFont(const QFont *font);

    bool isBalloon() const { return m_balloon; }
    bool isAlwaysTip() const { return m_alwaysTip; }
    QWidget *tool() const { return m_tool; }
    QString title() const { return m_title; }
    int titleIcon() const { return m_titleIcon; }
    bool isTipShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTip();
    void releaseTool();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_tool;
    QString m_text;
    QString m_title;
    int m_titleIcon = 0;
    int m_maxWidth = 300;
    int m_delayTime = 500;
    int m_visibleTime = 5000;
    bool m_balloon = false;
    bool m_alwaysTip = false;
    bool m_armed = true;
    QColor m_back;
    QColor m_fore;
    QFont m_font;
    bool m_hasFont = false;
    QTimer m_delayTimer;
    QTimer m_popTimer;
};
