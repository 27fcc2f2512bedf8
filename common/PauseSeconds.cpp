/*
 * Waits by polling a replaceable clock in a loop that handles events, so other handlers can run
 * during the pause.
 */
#include "common/PauseSeconds.h"

#include <QCoreApplication>
#include <QThread>

namespace {
std::function<QDateTime()> &clockFn()
{
    static std::function<QDateTime()> fn;
    return fn;
}

QDateTime now() { return clockFn() ? clockFn()() : QDateTime::currentDateTime(); }

double secondsSinceMidnight(const QDateTime &t) { return t.time().msecsSinceStartOfDay() / 1000.0; }
}

void setPauseClock(std::function<QDateTime()> clock) { clockFn() = std::move(clock); }

void PauseSeconds(float seconds)
{
    const QDateTime start = now();
    const QDate day = start.date();
    const double end = secondsSinceMidnight(start) + double(seconds);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QDateTime t = now();
        const double s = secondsSinceMidnight(t);
        const bool sameDay = t.date() == day && s < end;
        // Seconds since midnight restart at 0: a pause of 5 from 23:59:58 has end 86403, so on the
        // next day it lasts while s is below 3.
        const bool nextDay = t.date() == day.addDays(1) && s < end - 86400.0;
        if (!sameDay && !nextDay)
            break;
        // An installed clock is polled without sleeping.
        if (!clockFn())
            QThread::msleep(1);
    }
}
