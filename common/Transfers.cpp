#include "common/Transfers.h"

#include <atomic>
#include <list>
#include <mutex>

namespace Transfers {

namespace {
std::mutex g_mutex;
std::list<std::function<void()> *> g_running;
std::atomic<bool> g_closing{false};
}

int running()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return int(g_running.size());
}

void endAll(bool forQuit)
{
    if (forQuit)
        g_closing = true;
    // Under the lock: a scope may end on another thread meanwhile. An abort only
    // closes sockets and wakes waits, it takes no lock of ours.
    std::lock_guard<std::mutex> lock(g_mutex);
    for (std::function<void()> *abort : g_running)
        (*abort)();
}

bool closing() { return g_closing; }
void resetClosing() { g_closing = false; }

Scope::Scope(std::function<void()> abort) : m_abort(std::move(abort))
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_running.push_back(&m_abort);
}

Scope::~Scope()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_running.remove(&m_abort);
}

}
