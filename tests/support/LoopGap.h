#pragma once
// Watches the calling thread's message loop with a 10 ms timer from construction
// on: its longest pause shows a wait outside the loop. Header-only, so the
// benchmarks (which have their own main()) can use it too.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtGlobal>

class LoopGap {
public:
    LoopGap()
    {
        m_clock.start();
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        m_ticker.start();
    }
    LoopGap(const LoopGap &) = delete;
    LoopGap &operator=(const LoopGap &) = delete;

    // The longest pause so far, the one still running included.
    qint64 longestMs() const { return qMax(m_longest, m_clock.elapsed() - m_last); }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    int ticks() const { return m_ticks; }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
