#pragma once
#include "GifReader.h"
#include "KinetelExport.h"
#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>

// The composition canvas and the frame timer: draws frames with their disposal
// and transparency into an off-screen canvas, copies the canvas to the control's
// surface image and steps through the frames with their delays. Needs no widget:
// the control shows surface() in its paint event.
class MOXKINETEL_EXPORT KinetelPlayer : public QObject {
    Q_OBJECT
public:
    explicit KinetelPlayer(QObject *parent = nullptr);

    GifReader &reader() { return m_reader; }
    const GifReader &reader() const { return m_reader; }

    // Reads the picture (empty text: again from the stored bytes) and makes the
    // canvas. Throws KinetelError 481.
    void ReadGif(const QString &text);
    void FreeFrames(bool all);
    void CreateCanvas();
    void DrawFrame(int n);
    void ShowFrame(int n);
    void ClearDisplay();
    void StartAnimation();
    void StopAnimation();
    // One tick of the frame timer; the timer calls it, tests may too.
    void timerTick();

    // Colour-keyed copy of a w x h frame onto the canvas at (x, y): pixels of the
    // key colour leave the canvas as it was.
    static void MaskBlitFrame(QImage &canvas, const QImage &frame, int w, int h, int x, int y,
                              QRgb key);

    // The control's surface (its inner area); what the paint event shows.
    const QImage &surface() const { return m_surface; }
    void setSurfaceSize(QSize size);
    const QImage &canvas() const { return m_canvas; }

    bool loaded() const { return m_loaded; }
    void setLoaded(bool on) { m_loaded = on; }
    bool stopped() const { return m_stopped; }
    int currentFrame() const { return m_current; }
    void setCurrentFrame(int index) { m_current = index; }
    int passCounter() const { return m_passes; }
    void setPassCounter(int passes) { m_passes = passes; }
    int lastFrame() const { return m_reader.lastFrame(); }

    // The timer as the control sets it; it fires only while enabled with an
    // interval above 0.
    bool timerEnabled() const { return m_timerEnabled; }
    qint64 timerInterval() const { return m_interval; }
    bool timerRunning() const { return m_timerEnabled && m_interval > 0; }

    void setBackColor(quint32 colour) { m_backColor = colour; }
    quint32 backColor() const { return m_backColor; }
    void setLoopCount(int count) { m_loopCount = count; }
    void setExtraTime(int ms) { m_extraTime = ms; }
    void setClearBeforeLoop(bool on) { m_clearBeforeLoop = on; }
    // Around reading the picture again before a pass (mouse capture).
    void setCaptureHook(std::function<void(bool)> hook) { m_capture = std::move(hook); }

signals:
    void LoopNext(int currentLoop, bool *cancel);
    void LoopFinished();
    // The surface holds new content.
    void surfaceChanged();

private:
    void setTimerEnabled(bool on);
    void setTimerInterval(qint64 ms);
    void applyTimer();
    void copyCanvasToSurface(const QRect &changed = QRect());
    QRgb backPixel() const;

    GifReader m_reader;
    QImage m_canvas;
    QImage m_surface;
    QTimer m_timer;
    bool m_timerEnabled = false;
    qint64 m_interval = 0;
    bool m_loaded = false;
    bool m_stopped = true;
    bool m_surfaceInSync = false;
    int m_current = 0;
    int m_passes = 0;
    int m_loopCount = 0;
    int m_extraTime = 0;
    bool m_clearBeforeLoop = false;
    quint32 m_backColor = 0x8000000F;
    std::function<void(bool)> m_capture;
};
