#pragma once
#include <functional>

// The network transfers running right now, counted by the transfer runner
// itself, so that no caller can forget to say it is busy. Quitting asks here
// first and ends them; commands that must not run during one refuse.
namespace Transfers {

// How many transfers run now (on any thread).
int running();

// Ends every running transfer at once (their sockets close, waits on the window
// are given up). With forQuit no new transfer starts afterwards.
void endAll(bool forQuit);

// True once endAll(true) ran: the program is ending.
bool closing();
// Tests: transfers may start again.
void resetClosing();

// Marks one running transfer; abort is called from endAll (on the window thread).
class Scope {
public:
    explicit Scope(std::function<void()> abort);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    std::function<void()> m_abort;
};

}
