#pragma once
#include "common/Forms.h"

#include <QTimer>
#include <functional>

// Runs `act` on the window of type T as soon as it shows modally, then starts
// `open` (which shows it and returns when it has closed). A window that `act`
// leaves open is rejected, so a fault cannot hang the test. False when no such
// window showed.
template <class T>
bool inModal(const std::function<void()> &open, const std::function<void(T *)> &act)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        T *d = existingForm<T>();
        if (!d || !d->isVisible() || !d->isModal())
            return;
        poll.stop();
        shown = true;
        act(d);
        if (d->isVisible())
            d->reject();
    });
    poll.start();
    open();
    poll.stop();
    return shown;
}
