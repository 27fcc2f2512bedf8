/*
 * Composes frames onto a canvas and plays them. ReadGif fills the reader and sizes the canvas;
 * DrawFrame puts one frame on it and copies the result to the surface. The canvas carries over
 * from frame to frame, so frames build on what was drawn before. ReadGif leaves m_loaded false:
 * the caller has to set it before ShowFrame or StartAnimation has an effect.
 */
#include "KinetelPlayer.h"
#include "KinetelColors.h"
#include "KinetelError.h"
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Opaque copy of a w x h block, clipped to both images.
void copyBlock(QImage &to, int dx, int dy, const QImage &from, int w, int h)
{
    int sx = 0, sy = 0;
    // A negative offset moves the start into the source: dx = -3 with w = 10 copies 7 columns from
    // source column 3 to column 0.
    if (dx < 0) { sx = -dx; w += dx; dx = 0; }
    if (dy < 0) { sy = -dy; h += dy; dy = 0; }
    w = std::min({w, to.width() - dx, from.width() - sx});
    h = std::min({h, to.height() - dy, from.height() - sy});
    if (w <= 0 || h <= 0)
        return;
    // The row copy relies on both images holding 4 bytes a pixel.
    for (int y = 0; y < h; ++y)
        std::memcpy(reinterpret_cast<QRgb *>(to.scanLine(dy + y)) + dx,
                    reinterpret_cast<const QRgb *>(from.constScanLine(sy + y)) + sx,
                    size_t(w) * sizeof(QRgb));
}

// Copies the rectangle r of from to the same place in to.
void copyRect(QImage &to, const QImage &from, QRect r)
{
    r &= to.rect() & from.rect();
    if (r.isEmpty())
        return;
    const size_t bytes = size_t(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(to.scanLine(y)) + r.left(),
                    reinterpret_cast<const QRgb *>(from.constScanLine(y)) + r.left(), bytes);
}

} // namespace

KinetelPlayer::KinetelPlayer(QObject *parent) : QObject(parent)
{
    // Coarse timers may be off by some 5 percent, which would make frame delays uneven.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &KinetelPlayer::timerTick);
    m_reader.fixUp.enabled = true;
}

QRgb KinetelPlayer::backPixel() const
{
    const quint32 c = KinetelColors::TranslateColor(m_backColor);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void KinetelPlayer::setSurfaceSize(QSize size)
{
    size = size.expandedTo(QSize(0, 0));
    if (size == m_surface.size())
        return;
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(backPixel());
    if (!m_surface.isNull())
        copyBlock(surface, 0, 0, m_surface, m_surface.width(), m_surface.height());
    m_surface = surface;
    // The surface now mixes old content and back colour, so the next draw must copy the whole
    // canvas, not just the changed rectangle.
    m_surfaceInSync = false;
    emit surfaceChanged();
}

void KinetelPlayer::ReadGif(const QString &text)
{
    // With empty text the pass counter survives, which lets timerTick reread the picture between
    // passes without losing count.
    FreeFrames(!text.isEmpty());
    // If this throws, the old canvas stays and m_loaded is already false, so ShowFrame draws
    // nothing.
    m_reader.ReadGif(text);
    CreateCanvas();
}

void KinetelPlayer::FreeFrames(bool all)
{
    m_reader.FreeFrames(all);
    m_current = 0;
    m_loaded = false;
    if (all)
        m_passes = 0;
}

void KinetelPlayer::CreateCanvas()
{
    GifScreenInfo &s = m_reader.screen;
    // The screen size in the reader itself grows to the largest frame. Offsets are not added; what
    // lies beyond the canvas is clipped when drawn.
    for (const GifFrameInfo &f : m_reader.frames) {
        s.width = std::max(s.width, f.width);
        s.height = std::max(s.height, f.height);
    }
    // Rounds up to a multiple of 32: 100 gives 131 / 32 * 32 = 128, while 96 stays 96.
    const int width = (s.width + 31) / 32 * 32;
    m_canvas = QImage(width, s.height, QImage::Format_RGB32);
    m_canvas.fill(backPixel());
    m_surfaceInSync = false;
}

void KinetelPlayer::copyCanvasToSurface(const QRect &changed)
{
    // While the surface shows the canvas, only what a frame changed is copied.
    if (m_surfaceInSync && !changed.isNull()) {
        copyRect(m_surface, m_canvas, changed);
    } else {
        copyBlock(m_surface, 0, 0, m_canvas, m_canvas.width(), m_canvas.height());
        m_surfaceInSync = true;
    }
    emit surfaceChanged();
}

void KinetelPlayer::MaskBlitFrame(QImage &canvas, const QImage &frame, int w, int h, int x, int y,
                                  QRgb key)
{
    // The top byte is forced to 0xFF on both sides of the comparison, so only the colour decides.
    key |= 0xFF000000u;
    // The part of the w x h block that lies inside both images.
    const int i0 = std::max(0, -x), j0 = std::max(0, -y);
    // For x = -4 the loop starts at i0 = 4, which is canvas column 0; for x = 90 on a canvas 96
    // wide it ends before i = 6.
    const int i1 = std::min({w, frame.width(), canvas.width() - x});
    const int j1 = std::min({h, frame.height(), canvas.height() - y});
    for (int j = j0; j < j1; ++j) {
        const auto *src = reinterpret_cast<const QRgb *>(frame.constScanLine(j));
        auto *dst = reinterpret_cast<QRgb *>(canvas.scanLine(y + j)) + x;
        for (int i = i0; i < i1; ++i)
            dst[i] = (src[i] | 0xFF000000u) != key ? src[i] : dst[i];
    }
}

void KinetelPlayer::DrawFrame(int n)
{
    if (!m_reader.hasPictures())
        return;
    if (n < 0 || n > m_reader.lastFrame()) {
        // No such frame: the canvas is shown as it stands.
        copyCanvasToSurface();
        return;
    }
    const GifFrameInfo &f = m_reader.frames[size_t(n)];
    m_reader.currentPalette = f.palette;
    if (f.disposal == 2)
        m_canvas.fill(backPixel());
    if (!f.picture.isNull()) {
        if (f.transparent) {
            const GifRgb k = f.keyColour();
            MaskBlitFrame(m_canvas, f.picture, f.width, f.height, f.left, f.top,
                          qRgb(k.red, k.green, k.blue));
        } else {
            copyBlock(m_canvas, f.left, f.top, f.picture, f.width, f.height);
        }
    }
    // The fill touched the whole canvas, so a null rectangle asks for a full copy.
    copyCanvasToSurface(f.disposal == 2 ? QRect() : QRect(f.left, f.top, f.width, f.height));
}

void KinetelPlayer::ShowFrame(int n)
{
    if (!m_loaded)
        return;
    m_stopped = false;
    DrawFrame(n);
}

void KinetelPlayer::ClearDisplay()
{
    if (m_surface.isNull())
        return;
    m_surface.fill(backPixel());
    m_surfaceInSync = false;
    emit surfaceChanged();
}

void KinetelPlayer::StartAnimation()
{
    if (!m_loaded)
        return;
    m_stopped = false;
    // Gives the first tick after 50 ms; from then on timerTick sets the interval from the frame's
    // delay. m_current is kept, so playing resumes where it stopped.
    setTimerInterval(50);
    setTimerEnabled(true);
}

void KinetelPlayer::StopAnimation()
{
    m_stopped = true;
    setTimerInterval(0);
    setTimerEnabled(false);
}

void KinetelPlayer::setTimerEnabled(bool on)
{
    m_timerEnabled = on;
    applyTimer();
}

void KinetelPlayer::setTimerInterval(qint64 ms)
{
    m_interval = ms;
    applyTimer();
}

// Both setters end here, so they may be called in either order. An interval of 0 or less rests the
// timer while m_timerEnabled keeps its value.
void KinetelPlayer::applyTimer()
{
    if (m_timerEnabled && m_interval > 0)
        m_timer.start(int(std::min<qint64>(m_interval, std::numeric_limits<int>::max())));
    else
        m_timer.stop();
}

// m_current runs one past the last frame to mark the end of a pass. With frames 0 to 2, the tick
// that draws frame 2 leaves it at 3; the next tick, after frame 2's delay, closes the pass and
// goes on to frame 0 in the same call.
void KinetelPlayer::timerTick()
{
    if (m_stopped)
        return;
    if (m_current > m_reader.lastFrame()) {
        setTimerEnabled(false);
        m_current = 0;
        ++m_passes;
        // With m_loopCount = 2 the first pass ends in LoopNext(1) and the second in LoopFinished.
        // A count of 0 or less repeats until a receiver cancels.
        if (m_loopCount > 0 && m_passes == m_loopCount) {
            StopAnimation();
            m_passes = 0;
            emit LoopFinished();
        } else {
            // The flag is a local variable, so a receiver can answer only over a direct
            // connection.
            bool cancel = false;
            emit LoopNext(m_passes, &cancel);
            if (cancel) {
                m_passes = 0;
                StopAnimation();
            } else {
                if (m_clearBeforeLoop) {
                    ClearDisplay();
                    FreeFrames(false);
                    if (m_capture)
                        m_capture(true);
                    try {
                        ReadGif(QString());
                    } catch (const KinetelError &) {
                        // The stored bytes no longer read: stop and stay empty.
                        if (m_capture)
                            m_capture(false);
                        StopAnimation();
                        return;
                    }
                    if (m_capture)
                        m_capture(false);
                    // FreeFrames cleared the flag; without setting it again ShowFrame below would
                    // draw nothing.
                    m_loaded = true;
                }
                setTimerEnabled(true);
            }
        }
    }
    // Also reached after the final or a cancelled pass: frame 0 is shown, and the timer stays off
    // because setting an interval does not enable it.
    ShowFrame(m_current);
    if (m_reader.lastFrame() > 0 && m_current <= m_reader.lastFrame()) {
        // Delays count hundredths of a second: a delay of 10 with m_extraTime = 20 gives 120 ms.
        const qint64 interval = qint64(m_reader.frames[size_t(m_current)].delay) * 10 + m_extraTime;
        setTimerInterval(interval);
        ++m_current;
    } else {
        // A single frame needs no further ticks once it is drawn.
        setTimerEnabled(false);
    }
}
