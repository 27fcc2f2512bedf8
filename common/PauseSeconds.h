#pragma once
#include <QDateTime>
#include <functional>

// Waits the given seconds while yielding to the message loop; correct across
// midnight (the date may move on by one day during the wait).
void PauseSeconds(float seconds);

// The clock PauseSeconds looks at; tests install their own. An empty function
// restores the system clock.
void setPauseClock(std::function<QDateTime()> clock);
