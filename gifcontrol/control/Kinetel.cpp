/*
 * Implements an animated GIF widget. Setters and saved properties fill the control's fields,
 * syncPlayer copies them to m_player, and the player reads the GIF and composes the surface that
 * paintEvent copies to the screen. A picture comes in through setFilename and LoadAnimation, or
 * through ReadProperties from bytes kept in the property bag. What is shown then depends on user
 * mode and on s_containerKind, which all controls share, as they do the link and message handlers.
 * Mouse events leave as signals with coordinates in twips, and a click may follow the hyperlink.
 */
#include "Kinetel.h"
#include "Init.h"
#include "clsToolTip.h"
#include "frmAbout.h"
#include "KinetelColors.h"
#include "KinetelError.h"
#include "KinetelPropertyBag.h"
#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kTwipsPerPixel = 15;
// One value for all controls: construction and ReadProperties each overwrite it with the kind of
// the control at hand. 2 means no parent, and such a control shows its first frame as its own
// picture.
int s_containerKind = 2;

// A static inside the function is built on first use, so it is ready even for a call made during
// program start. The returned reference lets setLinkOpener replace the stored function.
std::function<void(const QUrl &)> &linkOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

std::function<void(const QString &)> &messageHandler()
{
    static std::function<void(const QString &)> handler = [](const QString &text) {
        QMessageBox::warning(nullptr, QStringLiteral("moxKinetel"), text);
    };
    return handler;
}

short buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Buttons held together add up: left and right give 1 | 2 = 3. buttonCode names the single button
// behind a press or release instead.
short buttonsCode(Qt::MouseButtons b)
{
    return short((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}

// Keys add up in the same way: Shift with Alt gives 1 | 4 = 5.
short shiftCode(Qt::KeyboardModifiers m)
{
    return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

} // namespace

void Kinetel::setLinkOpener(std::function<void(const QUrl &)> opener) { linkOpener() = std::move(opener); }
void Kinetel::setMessageHandler(std::function<void(const QString &)> handler) { messageHandler() = std::move(handler); }
int Kinetel::containerKind() { return s_containerKind; }

// An empty opener switches links off, as the call then does nothing.
void Kinetel::openLink(const QUrl &url)
{
    if (linkOpener())
        linkOpener()(url);
}

void Kinetel::showMessage(const QString &text)
{
    if (messageHandler())
        messageHandler()(text);
}

Kinetel::Kinetel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Kinetel"));
    // With this attribute Qt does not clear the background first, so paintEvent has to cover the
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_player.reader().fixUp.enabled = true;
    m_player.reader().events.startLoading = [this] { emit StartLoading(); };
    m_player.reader().events.finishedLoading = [this] { emit FinsihedLoading(); };
    m_player.reader().events.errorLoading = [this] { emit ErrorLoading(); };
    m_player.setCaptureHook([this](bool on) { captureMouse(on); });
    // Direct connections run the host's handlers inside the player's emit, so the player goes on
    // only after they have returned.
    connect(&m_player, &KinetelPlayer::LoopNext, this, &Kinetel::LoopNext, Qt::DirectConnection);
    connect(&m_player, &KinetelPlayer::LoopFinished, this, &Kinetel::LoopFinished, Qt::DirectConnection);
    connect(&m_player, &KinetelPlayer::surfaceChanged, this, [this] {
        // From here on paintEvent prefers the player's surface to m_ownPicture, until
        // ShowFirstFrame clears the flag.
        m_surfaceFresh = true;
        update();
    });
    // 3840 / 15 = 256 by 2880 / 15 = 192 pixels. A widget not yet shown gets its resize event
    // later, so updateSurfaceSize below tells the player the size now.
    resize(3840 / kTwipsPerPixel, 2880 / kTwipsPerPixel);
    InitProperties();
    updateSurfaceSize();
}

Kinetel::~Kinetel()
{
    // Stopped first, so that the animation does not go on with frames that are already freed.
    m_player.StopAnimation();
    m_player.FreeFrames(true);
}

void Kinetel::report(int number, const QString &description)
{
    // Stored before the signal, so a handler that asks for the last error already finds this one.
    m_lastErrorNumber = number;
    m_lastErrorDescription = description;
    emit runtimeError(number, description);
}

void Kinetel::clearLastError()
{
    m_lastErrorNumber = 0;
    m_lastErrorDescription.clear();
}

// Runs a step whose picture errors go to the host as the last error.
template <typename F> void Kinetel::guarded(F &&step)
{
    // A throw ends the step where it stands: when a load fails in setFilename, neither
    // setLoaded(true) nor the start of the animation is reached. Standard exceptions other than
    // KinetelError are reported as number 481 with the invalid picture text.
    try {
        step();
    } catch (const KinetelError &e) {
        report(e.number, e.description);
    } catch (const std::exception &) {
        report(481, KinetelError::invalidPicture().description);
    }
}

// The player and its reader work with their own copies of these fields, so code that changes one
// must call this before the next load or frame. The mask colour goes through TranslateColor
// because the reader needs a plain colour to compare with.
void Kinetel::syncPlayer()
{
    m_player.setBackColor(m_backColor);
    m_player.setLoopCount(m_loopCount);
    m_player.setExtraTime(m_extraTime);
    m_player.setClearBeforeLoop(m_clearBeforeLoop);
    GifFixUpOptions &fix = m_player.reader().fixUp;
    fix.useMaskColor = m_useMaskColor;
    fix.maskColour = KinetelColors::TranslateColor(m_maskColor);
}

void Kinetel::captureMouse(bool on)
{
    // Qt lets only visible widgets grab the mouse, so a load in a hidden control runs without the
    // grab.
    if (!isVisible())
        return;
    if (on)
        grabMouse();
    else
        releaseMouse();
}

// 0 is a parent that is itself a window, 1 a parent nested deeper, 2 no parent at all.
int Kinetel::GetContainerType() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return 2;
    return parent->isWindow() ? 0 : 1;
}

void Kinetel::updateSurfaceSize()
{
    // The border takes b pixels on both sides. The lower limit keeps tiny controls valid: width 3
    // with b = 2 gives 0, not -1.
    const int b = borderWidth();
    m_player.setSurfaceSize(QSize(std::max(0, width() - 2 * b), std::max(0, height() - 2 * b)));
}

// ---- properties -----------------------------------------------------------

void Kinetel::setAutoSize(bool on)
{
    // There is no early return for an unchanged value, so setting true again fits the control to
    // the picture once more. Turning it off keeps the present size.
    m_autoSize = on;
    if (on) {
        DoAutoSize();
        if (m_userMode)
            m_player.ShowFrame(0);
        else
            ShowFirstFrame();
    }
    announce("AutoSize");
}

void Kinetel::setAutoStart(bool on)
{
    if (on == m_autoStart)
        return;
    m_autoStart = on;
    announce("AutoStart");
}

void Kinetel::setBackColor(uint colour)
{
    m_backColor = colour;
    syncPlayer();
    // The whole surface takes the colour, also around a picture smaller than the
    // control; a loaded picture is then put back on it.
    m_player.ClearDisplay();
    if (m_player.loaded()) {
        // With a mask colour the file is read again. That goes through setFilename, so it also
        // announces Filename, and LoadAnimation sets ExtraTime to 0. Otherwise it is enough to
        // draw the current frame on the cleared surface.
        if (m_useMaskColor && GifReader::SourceExists(m_filename))
            setFilename(m_filename);
        else
            m_player.ShowFrame(m_player.currentFrame());
    }
    update();
    announce("BackColor");
}

void Kinetel::setBalloonTip(bool on)
{
    if (on == m_balloonTip)
        return;
    m_balloonTip = on;
    // The balloon style is passed on only in the tooltip's Create call, so an existing tooltip has
    // to be built again.
    if (m_toolTipObject)
        CreateToolTip();
    announce("BalloonTip");
}

void Kinetel::setBorderStyle(moxKinetelBorderStyle style)
{
    m_borderStyle = style == Single ? Single : None;
    // The surface first gives up or regains the border strip within the old size. With AutoSize
    // the control then changes its own size so that the picture fits: 100 x 50 needs 104 x 54 with
    // a border.
    updateSurfaceSize();
    update();
    if (m_autoSize)
        DoAutoSize();
    announce("BorderStyle");
}

void Kinetel::setClearBeforeLoop(bool on)
{
    if (on == m_clearBeforeLoop)
        return;
    m_clearBeforeLoop = on;
    syncPlayer();
    announce("ClearBeforeLoop");
}

void Kinetel::setDataStorage(moxKinetelDataStorage storage)
{
    m_dataStorage = storage == AlwaysLoadFromFile ? AlwaysLoadFromFile : Embedded;
    announce("DataStorage");
}

void Kinetel::setExtraTime(int ms)
{
    // 7000 becomes 5000 and -3 becomes 0. LoadAnimation sets the value back to 0, so one meant for
    // a certain picture must be set after its Filename.
    m_extraTime = ms > 5000 ? 5000 : (ms < 1 ? 0 : ms);
    syncPlayer();
}

void Kinetel::setFilename(const QString &name)
{
    // The name is stored and announced even when nothing can be loaded from it. An existing source
    // replaces the picture, and the animation starts only in user mode with AutoStart. An empty or
    // missing one takes the old picture away; the message appears only for a missing one in user
    // mode.
    m_filename = name;
    announce("Filename");
    if (!name.isEmpty() && GifReader::SourceExists(name)) {
        guarded([&] {
            LoadAnimation();
            m_player.setLoaded(true);
            if (m_userMode && m_autoStart)
                m_player.StartAnimation();
            else
                ShowFirstFrame();
        });
        return;
    }
    m_player.StopAnimation();
    m_player.setLoaded(false);
    ClearDisplay();
    m_player.FreeFrames(true);
    if (m_userMode && !name.isEmpty())
        messageHandler()(QStringLiteral("Die angegebene Bilddatei konnte nicht geladen werden!"));
}

void Kinetel::setHyperlink(const QString &link)
{
    // Only the step from no link to a link does this. Replacing one link with another leaves a
    // pointer that was set back to Default alone.
    if (m_hyperlink.isEmpty() && !link.isEmpty() && m_mousePointer == Default)
        m_mousePointer = Hand; // shown once the properties are read again
    m_hyperlink = link;
    announce("Hyperlink");
}

void Kinetel::setLoopCount(int count)
{
    if (count == m_loopCount)
        return;
    m_loopCount = count;
    syncPlayer();
    announce("LoopCount");
}

void Kinetel::setMaskColor(uint colour)
{
    if (colour == m_maskColor)
        return;
    m_maskColor = colour;
    syncPlayer();
    // The colour is an option of the reader, so a picture already on show has to be read again to
    // take it on. Without UseMaskColor the new value just waits.
    if (m_useMaskColor)
        ReloadPicture();
    announce("MaskColor");
}

void Kinetel::setMousePointer(moxKinetelMousePointer pointer)
{
    m_mousePointer = pointer == Hand ? Hand : Default;
    applyMousePointer();
}

void Kinetel::setToolTipText(const QString &text)
{
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    if (m_toolTipObject)
        m_toolTipObject->setToolTipText(text);
    announce("ToolTip");
}

void Kinetel::setToolTipIcon(moxKinetelToolTipIcon icon)
{
    if (icon == m_toolTipIcon)
        return;
    m_toolTipIcon = icon;
    // Title and icon travel in one call, so a change of either sends both.
    if (m_toolTipObject)
        m_toolTipObject->SetToolTipTitle(m_toolTipTitle, m_toolTipIcon);
    announce("ToolTipIcon");
}

void Kinetel::setToolTipTitle(const QString &title)
{
    if (title == m_toolTipTitle)
        return;
    m_toolTipTitle = title;
    if (m_toolTipObject)
        m_toolTipObject->SetToolTipTitle(m_toolTipTitle, m_toolTipIcon);
    announce("ToolTipTitle");
}

void Kinetel::setUseMaskColor(bool on)
{
    if (on == m_useMaskColor)
        return;
    m_useMaskColor = on;
    syncPlayer();
    if (on)
        ReloadPicture();
    announce("UseMaskColor");
}

void Kinetel::setAction(int action)
{
    // DoStop differs from DoPause in setting the pass counter and the frame back to 0. DoReStart
    // does the same before it starts, and unknown values are ignored.
    switch (action) {
    case DoPlay:
        m_player.StartAnimation();
        break;
    case DoPause:
        m_player.StopAnimation();
        break;
    case DoStop:
        m_player.StopAnimation();
        m_player.setPassCounter(0);
        m_player.setCurrentFrame(0);
        break;
    case DoReStart:
        m_player.setPassCounter(0);
        m_player.setCurrentFrame(0);
        m_player.StartAnimation();
        break;
    default:
        break;
    }
}

void Kinetel::Refresh() { update(); }

void Kinetel::ShowAboutBox()
{
    // Built anew for every call and gone once closed.
    QPointer<frmAbout> box = new frmAbout(this);
    // The box is a child of this control and can be destroyed with it while exec runs its event
    // loop. The QPointer is then null and the delete does nothing.
    box->SetFormSize();
    box->exec();
    delete box.data();
}

// ---- loading and showing --------------------------------------------------

bool Kinetel::LoadAnimation()
{
    // Returns true or throws what ReadGif threw, so callers need a catch, and they also set the
    // player's loaded mark. syncPlayer has to come before ReadGif, as the reader takes the mask
    // options from it.
    m_player.StopAnimation();
    ClearDisplay();
    m_player.FreeFrames(true);
    syncPlayer();
    // The mouse is held while the file is read. The catch below releases it before passing the
    // error on, since a grab left behind would keep all mouse input at this control.
    captureMouse(true);
    try {
        m_player.ReadGif(m_filename);
    } catch (...) {
        captureMouse(false);
        throw;
    }
    captureMouse(false);
    // Only now does the reader hold the new picture's size, which DoAutoSize needs. ExtraTime then
    // begins at 0 for the new picture, and the second syncPlayer carries that to the player.
    DoAutoSize();
    m_extraTime = 0;
    syncPlayer();
    return true;
}

void Kinetel::ReloadPicture()
{
    // Works from the file only: a picture that came from stored bytes stays as it is when
    // m_filename names no existing source.
    if (m_player.loaded() && GifReader::SourceExists(m_filename))
        setFilename(m_filename);
}

void Kinetel::ShowFirstFrame()
{
    // Inside a parent the player composes frame 0 on its surface. Without one the first frame is
    // copied to m_ownPicture, and the "Pic" tag keeps paintEvent from asking for it again.
    if (s_containerKind != 2) {
        m_player.ShowFrame(0);
        return;
    }
    // front() below needs at least one frame.
    if (!m_player.reader().hasPictures())
        return;
    m_tag = QStringLiteral("Pic");
    m_ownPicture = m_player.reader().frames.front().picture;
    m_surfaceFresh = false;
    update();
}

void Kinetel::ClearDisplay()
{
    // Both picture sources must go, or paintEvent could still find the old own picture.
    if (s_containerKind == 2)
        m_ownPicture = QImage();
    m_player.ClearDisplay();
}

void Kinetel::DoAutoSize()
{
    const GifScreenInfo &s = m_player.reader().screen;
    // A width or height of 0 means that no picture has been read, so there is nothing to fit to.
    if (s.width <= 0 || s.height <= 0 || !m_autoSize)
        return;
    m_autoSizing = true;
    const int extra = m_borderStyle == Single ? 4 : 0;
    const QSize target(s.width + extra, s.height + extra);
    // Notes the size for resizeEvent, which may come after m_autoSizing is false again. An
    // unchanged size brings no resize event, and a note left over would make a later resize by the
    // host look like the control's own.
    if (target != size())
        m_autoSizedTo = target;
    resize(target);
    // Called directly because a hidden control's resize event is still to come, while the player
    // needs the surface size now.
    updateSurfaceSize();
    m_autoSizing = false;
}

void Kinetel::CreateToolTip(QWidget *window)
{
    // Without an object (design mode) only the object is made; its window
    // follows with the next call.
    if (!m_toolTipObject) {
        m_toolTipObject = std::make_unique<clsToolTip>();
        return;
    }
    // From the second call on the tooltip is built anew, so delay, width, text and title have to
    // be set again each time.
    m_toolTipObject->Destroy();
    if (!window)
        window = this;
    const int kind = GetContainerType();
    m_toolTipObject->Create(kind == 0 || kind == 3 ? parentWidget() : nullptr, false, m_balloonTip);
    m_toolTipObject->setDelayTime(500);
    m_toolTipObject->setVisibleTime(10000);
    m_toolTipObject->setMaxWidth(800);
    m_toolTipObject->AddControl(window, m_toolTip, false);
    m_toolTipObject->SetToolTipTitle(m_toolTipTitle, m_toolTipIcon);
}

// unsetCursor rather than an arrow: the control then shows the cursor of its parent.
void Kinetel::applyMousePointer()
{
    if (m_mousePointer == Hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// ---- saved properties -----------------------------------------------------

void Kinetel::InitProperties()
{
    // The fields are set directly, not through the setters, so nothing is announced and no load
    // begins. One syncPlayer at the end hands the whole set over.
    s_containerKind = GetContainerType();
    m_autoSize = true;
    m_autoStart = true;
    m_backColor = KinetelColors::kButtonFace;
    m_balloonTip = false;
    m_borderStyle = None;
    m_clearBeforeLoop = false;
    m_dataStorage = Embedded;
    m_extraTime = 0;
    m_filename.clear();
    m_hyperlink.clear();
    m_loopCount = 0;
    m_maskColor = 0xFF00FF;
    m_mousePointer = Default;
    m_toolTip.clear();
    m_toolTipIcon = ttsNoIcon;
    m_toolTipTitle.clear();
    m_useMaskColor = false;
    m_player.setLoaded(false);
    syncPlayer();
    applyMousePointer();
}

void Kinetel::WriteProperties(KinetelPropertyBag &bag) const
{
    // The last argument is the default, and a value equal to it is not stored. It must match the
    // fallback in ReadProperties: AutoStart true leaves no entry and comes back as true only
    // because both sides say true.
    bag.write("AutoStart", m_autoStart, true);
    bag.write("AutoSize", m_autoSize, true);
    bag.write("BalloonTip", m_balloonTip, false);
    // Colours are stored signed: the system colour 0x8000000F is written as -2147483633, and
    // ReadProperties turns it back through quint32.
    bag.write("BackColor", qint32(m_backColor), qint32(KinetelColors::kButtonFace));
    bag.write("BorderStyle", qint16(m_borderStyle), qint16(0));
    bag.write("ClearBeforeLoop", m_clearBeforeLoop, false);
    bag.write("DataStorage", qint32(m_dataStorage), qint32(0));
    bag.write("ExtraTime", qint32(m_extraTime), qint32(0));
    bag.write("Filename", m_filename, QString());
    bag.write("Hyperlink", m_hyperlink, QString());
    bag.write("LoopCount", qint32(m_loopCount), qint32(0));
    bag.write("MaskColor", qint32(m_maskColor), qint32(0xFF00FF));
    bag.write("MousePointer", qint32(m_mousePointer), qint32(0));
    bag.write("ToolTip", m_toolTip, QString());
    bag.write("ToolTipTitle", m_toolTipTitle, QString());
    bag.write("ToolTipIcon", qint32(m_toolTipIcon), qint32(0));
    bag.write("UseMaskColor", m_useMaskColor, false);
    // Embedded saves the GIF itself, so the picture can be restored without its file. DataLength
    // is what ReadProperties checks before it asks for Data.
    if (m_dataStorage == Embedded) {
        const QByteArray &bytes = m_player.reader().GifBytes;
        bag.write("DataLength", qint32(bytes.size()), qint32(0));
        if (!bytes.isEmpty())
            bag.write("Data", bytes);
    }
}

void Kinetel::ReadProperties(const KinetelPropertyBag &bag)
{
    // While this is set, resizeEvent only updates the surface size and paintEvent schedules no
    // first frame, so neither acts on half-read properties.
    m_reading = true;
    const bool run = IsUserMode();
    s_containerKind = GetContainerType();
    // A stored value of the wrong type reads as the default.
    auto integer = [&](const char *name, qint64 fallback) {
        bool ok = false;
        const qint64 v = bag.read(name, fallback).toLongLong(&ok);
        return ok ? v : fallback;
    };
    auto boolean = [&](const char *name, bool fallback) {
        const QVariant v = bag.read(name, fallback);
        return v.canConvert<bool>() ? v.toBool() : fallback;
    };
    m_backColor = uint(quint32(integer("BackColor", qint32(KinetelColors::kButtonFace))));
    m_player.setBackColor(m_backColor);
    m_borderStyle = integer("BorderStyle", 0) == Single ? Single : None;
    updateSurfaceSize();
    m_player.ClearDisplay(); // the stored colour, also when no picture follows
    m_autoStart = boolean("AutoStart", true);
    m_autoSize = boolean("AutoSize", true);
    m_balloonTip = boolean("BalloonTip", false);
    m_clearBeforeLoop = boolean("ClearBeforeLoop", false);
    m_dataStorage = integer("DataStorage", 0) == AlwaysLoadFromFile ? AlwaysLoadFromFile : Embedded;
    // Kept in 64 bits until it is limited, so a stored 5000000000 becomes 5000 instead of wrapping
    // to some other int.
    const qint64 extra = integer("ExtraTime", 0);
    m_extraTime = extra > 5000 ? 5000 : (extra < 1 ? 0 : int(extra));
    m_filename = bag.read("Filename", QString()).toString();
    m_hyperlink = bag.read("Hyperlink", QString()).toString();
    m_loopCount = int(integer("LoopCount", 0));
    m_maskColor = uint(quint32(integer("MaskColor", 0xFF00FF)));
    m_mousePointer = integer("MousePointer", 0) == Hand ? Hand : Default;
    m_toolTip = bag.read("ToolTip", QString()).toString();
    m_toolTipTitle = bag.read("ToolTipTitle", QString()).toString();
    const qint64 icon = integer("ToolTipIcon", 0);
    // The range is checked before the cast, so an unknown number becomes no icon instead of an
    // invalid enum value.
    m_toolTipIcon = icon >= ttsNoIcon && icon <= ttErrorIcon ? moxKinetelToolTipIcon(icon) : ttsNoIcon;
    m_useMaskColor = boolean("UseMaskColor", false);
    applyMousePointer();
    m_player.setPassCounter(0);
    syncPlayer();

    bool fromEmbedded = false;
    // Stored bytes come before the file. If they cannot be read, the error is dropped here,
    // fromEmbedded stays false and the file gets its turn below.
    if (m_dataStorage == Embedded && integer("DataLength", 0) > 0) {
        m_player.reader().GifBytes = bag.read("Data").toByteArray();
        try {
            m_player.StopAnimation();
            ClearDisplay();
            m_player.FreeFrames(false);
            captureMouse(true);
            try {
                // The empty name leaves the reader with the bytes put into GifBytes above.
                m_player.ReadGif(QString());
            } catch (...) {
                captureMouse(false);
                throw;
            }
            captureMouse(false);
            m_player.setLoaded(true);
            DoAutoSize();
            // As in LoadAnimation, a loaded picture resets ExtraTime, so the value read from the
            // bag lasts only when no picture is loaded.
            m_extraTime = 0;
            syncPlayer();
            fromEmbedded = true;
        } catch (const KinetelError &) {
        }
    }
    if (!fromEmbedded && !m_filename.isEmpty() && GifReader::SourceExists(m_filename)) {
        try {
            if (LoadAnimation())
                m_player.setLoaded(true);
        } catch (const KinetelError &) {
        }
    }
    // The start is only noted here and made as the last step, when the tooltip exists and
    // m_reading is false again.
    bool start = false;
    if (m_player.loaded()) {
        if (run && m_autoStart)
            start = true;
        else
            ShowFirstFrame();
    }
    if (run) {
        // The object is made first because CreateToolTip, finding none, would only make it and
        // return without a window.
        m_toolTipObject = std::make_unique<clsToolTip>();
        CreateToolTip();
    }
    m_reading = false;
    if (start)
        m_player.StartAnimation();
}

// ---- surface events -------------------------------------------------------

void Kinetel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int b = borderWidth();
    // A sunken edge two lines deep: Mid and Shadow at the top and left, Light and Button at the
    // bottom and right.
    if (b > 0) {
        const QPalette &pal = palette();
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(pal.color(QPalette::Shadow));
        painter.drawLine(1, 1, width() - 2, 1);
        painter.drawLine(1, 1, 1, height() - 2);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.setPen(pal.color(QPalette::Button));
        painter.drawLine(1, height() - 2, width() - 2, height() - 2);
        painter.drawLine(width() - 2, 1, width() - 2, height() - 2);
    }
    // Only shows what the timer and the property steps composed; without a
    // container in design mode the first frame becomes the own picture, once.
    if (s_containerKind == 2 && !m_userMode && !m_reading && m_player.loaded() && m_tag != QLatin1String("Pic"))
        QTimer::singleShot(0, this, &Kinetel::ShowFirstFrame);
    // The own picture may be smaller than the control or partly transparent, so the back colour
    // goes under it first.
    if (!m_ownPicture.isNull() && !m_surfaceFresh) {
        painter.fillRect(b, b, width() - 2 * b, height() - 2 * b,
                         KinetelColors::toQColor(KinetelColors::TranslateColor(m_backColor)));
        painter.drawImage(b, b, m_ownPicture);
    } else {
        painter.drawImage(b, b, m_player.surface());
    }
}

void Kinetel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSurfaceSize();
    // A hidden widget gets its resize event only later, so the guard alone does
    // not catch the control's own automatic sizing.
    const bool ownSizing = m_autoSizing || event->size() == m_autoSizedTo;
    // The note holds for one event only. After an automatic 104 x 54, the next resize to that size
    // counts as the host's again.
    m_autoSizedTo = QSize();
    if (ownSizing || m_reading)
        return;
    if (!m_userMode)
        ClearDisplay();
    // With AutoSize a size set from outside does not last: the control goes back to the picture's
    // size plus border.
    if (m_autoSize)
        DoAutoSize();
    // The repaint that follows a resize redraws the current frame; here paint
    // only shows the surface, so the frame is composed now.
    if (!m_userMode && s_containerKind != 2)
        m_player.ShowFrame(m_player.currentFrame());
}

void Kinetel::raiseMouse(void (Kinetel::*signal)(short *, short *, float *, float *), QMouseEvent *event,
                         short button)
{
    // Handlers get pointers to copies that live for this call, so what they write there has no
    // effect. Positions are in twips: 10 pixels arrive as 150.
    short shift = shiftCode(event->modifiers());
    float x = float(event->position().x() * kTwipsPerPixel);
    float y = float(event->position().y() * kTwipsPerPixel);
    (this->*signal)(&button, &shift, &x, &y);
}

void Kinetel::mousePressEvent(QMouseEvent *event)
{
    // Kept for Click, which is raised on release but reports the button that was pressed.
    m_lastButton = buttonCode(event->button());
    m_pressed = true;
    m_doubleClickPress = false;
    raiseMouse(&Kinetel::MouseDown, event, m_lastButton);
}

void Kinetel::mouseMoveEvent(QMouseEvent *event)
{
    raiseMouse(&Kinetel::MouseMove, event, buttonsCode(event->buttons()));
}

void Kinetel::mouseReleaseEvent(QMouseEvent *event)
{
    raiseMouse(&Kinetel::MouseUp, event, buttonCode(event->button()));
    // A click needs a press that began here, a release inside the control and no double click in
    // between. MouseUp has already been raised in any case.
    const bool click = m_pressed && !m_doubleClickPress && rect().contains(event->position().toPoint());
    m_pressed = false;
    m_doubleClickPress = false;
    if (!click)
        return;
    short button = m_lastButton;
    bool cancel = false;
    // Unlike in raiseMouse, the handler's changes count here: cancel stops the link, and setting
    // button to 1 lets a right click follow it.
    emit Click(&button, &cancel);
    if (!cancel && button == 1 && !m_hyperlink.isEmpty()) {
        // The About box's rule: "www.example.com" opens as http, and only web and
        // mail links leave the control.
        frmAbout::URLGoTo(this, m_hyperlink);
        CreateToolTip();
    }
}

void Kinetel::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_lastButton = buttonCode(event->button());
    m_pressed = true;
    // Qt sends press, release, double click, release. The first release raises Click, and this
    // flag keeps the second from raising another after DblClick.
    m_doubleClickPress = true;
    emit DblClick();
}
