/*
 * Puts a GIF player behind a QWidget and exposes its settings as Qt properties. The simple getters
 * return values kept in the control, so reading one neither loads a file nor touches the player.
 * The player is a direct member and the tooltip object is held by a unique pointer, so both live
 * and die with the control. Link opening, message display and the container kind are static and
 * therefore shared by every control in the process. A host picks run or design mode with a flag
 * that starts as run mode.
 */
#pragma once
#include "KinetelExport.h"
#include "KinetelPlayer.h"
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class KinetelPropertyBag;
class clsToolTip;

// The animated-GIF control. Properties keep their given names; every event is a
// signal, and arguments the host may change are pointers (connect directly).
// A run-time error never leaves a setter: it is kept as the last error and
// announced with runtimeError.
class MOXKINETEL_EXPORT Kinetel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool AutoStart READ AutoStart WRITE setAutoStart)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool BalloonTip READ BalloonTip WRITE setBalloonTip)
    Q_PROPERTY(moxKinetelBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool ClearBeforeLoop READ ClearBeforeLoop WRITE setClearBeforeLoop)
    Q_PROPERTY(moxKinetelDataStorage DataStorage READ DataStorage WRITE setDataStorage)
    Q_PROPERTY(int ExtraTime READ ExtraTime WRITE setExtraTime)
    Q_PROPERTY(QString Filename READ Filename WRITE setFilename)
    Q_PROPERTY(QString Hyperlink READ Hyperlink WRITE setHyperlink)
    Q_PROPERTY(int LoopCount READ LoopCount WRITE setLoopCount)
    Q_PROPERTY(uint MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(moxKinetelMousePointer MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QString ToolTip READ ToolTip WRITE setToolTipText)
    Q_PROPERTY(moxKinetelToolTipIcon ToolTipIcon READ ToolTipIcon WRITE setToolTipIcon)
    Q_PROPERTY(QString ToolTipTitle READ ToolTipTitle WRITE setToolTipTitle)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)

public:
    // setAction takes a plain int, so these numbers are part of what callers pass; renumbering
    // them would change the meaning of existing calls.
    enum KinetelAction { DoPlay = 0, DoPause = 1, DoStop = 2, DoReStart = 3 };
    enum moxKinetelBorderStyle { None = 0, Single = 1 };
    enum moxKinetelDataStorage { Embedded = 0, AlwaysLoadFromFile = 1 };
    // The numbers match the range 0 to 3 that clsToolTip::SetToolTipTitle accepts; it turns
    // anything outside that range into 0, no icon.
    enum moxKinetelToolTipIcon { ttsNoIcon = 0, ttInfoIcon = 1, ttWarningIcon = 2, ttErrorIcon = 3 };
    // The values have a gap, so they cannot serve as an index into a list of pointers.
    enum moxKinetelMousePointer { Default = 0, Hand = 99 };
    // Q_ENUM has to follow the enum it names; it lets the meta-object system turn property values
    // into names and back.
    Q_ENUM(KinetelAction)
    Q_ENUM(moxKinetelBorderStyle)
    Q_ENUM(moxKinetelDataStorage)
    Q_ENUM(moxKinetelToolTipIcon)
    Q_ENUM(moxKinetelMousePointer)

    explicit Kinetel(QWidget *parent = nullptr);
    // Must be defined where clsToolTip is a complete type, because the unique pointer deletes one
    // and this header only forward-declares the class.
    ~Kinetel() override;

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool AutoStart() const { return m_autoStart; }
    void setAutoStart(bool on);
    // Colours are unsigned because the default has its top bit set and would turn negative in an
    // int.
    uint BackColor() const { return m_backColor; }
    void setBackColor(uint colour);
    bool BalloonTip() const { return m_balloonTip; }
    void setBalloonTip(bool on);
    moxKinetelBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(moxKinetelBorderStyle style);
    bool ClearBeforeLoop() const { return m_clearBeforeLoop; }
    void setClearBeforeLoop(bool on);
    moxKinetelDataStorage DataStorage() const { return m_dataStorage; }
    void setDataStorage(moxKinetelDataStorage storage);
    int ExtraTime() const { return m_extraTime; }
    void setExtraTime(int ms);
    QString Filename() const { return m_filename; }
    void setFilename(const QString &name);
    QString Hyperlink() const { return m_hyperlink; }
    void setHyperlink(const QString &link);
    int LoopCount() const { return m_loopCount; }
    void setLoopCount(int count);
    uint MaskColor() const { return m_maskColor; }
    void setMaskColor(uint colour);
    moxKinetelMousePointer MousePointer() const { return m_mousePointer; }
    void setMousePointer(moxKinetelMousePointer pointer);
    QString ToolTip() const { return m_toolTip; }
    void setToolTipText(const QString &text); // QWidget::setToolTip is the platform's own
    moxKinetelToolTipIcon ToolTipIcon() const { return m_toolTipIcon; }
    void setToolTipIcon(moxKinetelToolTipIcon icon);
    QString ToolTipTitle() const { return m_toolTipTitle; }
    void setToolTipTitle(const QString &title);
    bool UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool on);
    // Write-only.
    Q_INVOKABLE void setAction(int action);

    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void ShowAboutBox();

    // A control placed for the first time, the host's saved properties, and
    // saving them.
    void InitProperties();
    void ReadProperties(const KinetelPropertyBag &bag);
    // Being const, saving cannot change the control's settings, so a host may save at any time
    // without marking its form changed.
    void WriteProperties(KinetelPropertyBag &bag) const;

    // Run mode (a host form running) or design mode (a form designer).
    bool IsUserMode() const { return m_userMode; }
    // Only stores the flag: switching the mode does not by itself start the animation, create a
    // tooltip or emit propertyChanged.
    void setUserMode(bool run) { m_userMode = run; }

    QString Tag() const { return m_tag; }
    // Stored for the host without a propertyChanged signal, unlike a change that goes through
    // announce.
    void setTag(const QString &tag) { m_tag = tag; }

    int lastErrorNumber() const { return m_lastErrorNumber; }
    QString lastErrorDescription() const { return m_lastErrorDescription; }
    void clearLastError();

    // The container kind shared by every control in the process (last set wins).
    static int containerKind();
    int GetContainerType() const;

    // Hands out the live player, not a copy. Changes made through it bypass the control's setters,
    // and the reference ends with the control.
    KinetelPlayer &player() { return m_player; }
    const QImage &ownPicture() const { return m_ownPicture; }

    // What the control opens and shows; tests put their own in place.
    static void setLinkOpener(std::function<void(const QUrl &)> opener);
    // One handler serves the whole process, so a test that sets its own affects every control that
    // exists.
    static void setMessageHandler(std::function<void(const QString &text)> handler);
    // The same opener and message handler for the library's pages and About box.
    static void openLink(const QUrl &url);
    static void showMessage(const QString &text);

    // The tooltip object; none in design mode until a hyperlink click.
    clsToolTip *toolTipObject() const { return m_toolTipObject.get(); }

signals:
    // The pointers refer to the emitter's variables. A queued connection would carry only the
    // addresses, which may be stale on delivery, and its changes would come too late to be read
    // back.
    void Click(short *button, bool *cancel);
    void DblClick();
    void MouseDown(short *button, short *shift, float *x, float *y);
    void MouseMove(short *button, short *shift, float *x, float *y);
    void MouseUp(short *button, short *shift, float *x, float *y);
    void StartLoading();
    void FinsihedLoading();
    void ErrorLoading();
    void LoopFinished();
    // The loop number is passed by value; a receiver can only influence playback through cancel.
    void LoopNext(int currentLoop, bool *cancel);

    // The property of that name was changed (the host marks its form changed).
    void propertyChanged(const QString &name);
    void runtimeError(int number, const QString &description);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The name must be plain Latin-1 and should be spelt as in Q_PROPERTY, for instance
    // "AutoSize", since hosts compare it as text.
    void announce(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void report(int number, const QString &description);
    // A template without a body here can be used only where its definition is visible, so callers
    // belong in the source file that defines it.
    template <typename F> void guarded(F &&step);
    bool LoadAnimation();
    void ReloadPicture();
    void ShowFirstFrame();
    void ClearDisplay();
    void DoAutoSize();
    void CreateToolTip(QWidget *window = nullptr);
    void applyMousePointer();
    void syncPlayer();
    void captureMouse(bool on);
    void updateSurfaceSize();
    // Worked out on each call, 2 for Single and 0 for None, so it cannot disagree with
    // m_borderStyle after a style change.
    int borderWidth() const { return m_borderStyle == Single ? 2 : 0; }
    // Takes the signal as a member pointer, so MouseDown, MouseMove and MouseUp, which share one
    // signature, can go through the same code. Click and DblClick have other signatures and do not
    // fit.
    void raiseMouse(void (Kinetel::*signal)(short *, short *, float *, float *), QMouseEvent *event,
                    short button);

    KinetelPlayer m_player;
    bool m_autoSize = true;
    bool m_autoStart = true;
    uint m_backColor = 0x8000000F;
    bool m_balloonTip = false;
    moxKinetelBorderStyle m_borderStyle = None;
    bool m_clearBeforeLoop = false;
    moxKinetelDataStorage m_dataStorage = Embedded;
    int m_extraTime = 0;
    QString m_filename;
    QString m_hyperlink;
    int m_loopCount = 0;
    // Full red and full blue without green, which reads the same in RGB and BGR byte order.
    uint m_maskColor = 0xFF00FF;
    moxKinetelMousePointer m_mousePointer = Default;
    QString m_toolTip;
    moxKinetelToolTipIcon m_toolTipIcon = ttsNoIcon;
    QString m_toolTipTitle;
    bool m_useMaskColor = false;

    bool m_userMode = true;
    bool m_reading = false;
    bool m_autoSizing = false;
    // A default QSize is -1 by -1, so before the first assignment it equals no real widget size.
    QSize m_autoSizedTo;
    // Members are destroyed before the QWidget base, so the tooltip's destructor can still remove
    // its event filter from this control.
    std::unique_ptr<clsToolTip> m_toolTipObject;
    short m_lastButton = 0;
    bool m_pressed = false;
    bool m_doubleClickPress = false;
    QString m_tag;
    QImage m_ownPicture;
    bool m_surfaceFresh = true;
    // Zero together with an empty description is the state before any error has been reported.
    int m_lastErrorNumber = 0;
    QString m_lastErrorDescription;
};
