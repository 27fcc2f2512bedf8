#include "platform/net/CurlRunner.h"

#include "common/Transfers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
qint64 nowMs() { return QDeadlineTimer::current().deadline(); }

// Performs running on this thread's stack, to refuse a nested one.
thread_local int t_performDepth = 0;
}

CurlRunner::CurlRunner(QObject *caller) : m_caller(caller), m_context(std::make_unique<QObject>())
{
    if (caller && caller->thread() != m_context->thread())
        m_context->moveToThread(caller->thread());
}

CurlRunner::~CurlRunner() = default;

void CurlRunner::attach(CURL *easy)
{
    // Curl keeps this bare pointer and may call closeSocket as late as curl_easy_cleanup, so the
    // runner must outlive the handle.
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlRunner::openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlRunner::closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
}

curl_socket_t CurlRunner::openSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *runner = static_cast<CurlRunner *>(user);
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0)
        return CURL_SOCKET_BAD;
    std::lock_guard<std::mutex> lock(runner->m_mutex);
    runner->m_sockets.insert(fd);
    // A cancel that came while no socket was open yet.
    if (runner->m_abort)
        ::shutdown(fd, SHUT_RDWR);
    return fd;
}

int CurlRunner::closeSocket(void *user, curl_socket_t socket)
{
    auto *runner = static_cast<CurlRunner *>(user);
    std::lock_guard<std::mutex> lock(runner->m_mutex);
    // Erase and close share one lock: after close the system may reuse the number, and
    // shutdownSockets must not hit a descriptor that now belongs to something else.
    runner->m_sockets.erase(socket);
    return ::close(socket);
}

void CurlRunner::shutdownSockets()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const curl_socket_t fd : m_sockets)
        ::shutdown(fd, SHUT_RDWR);
}

void CurlRunner::abort()
{
    m_abort = true;
    if (m_running)
        shutdownSockets();
}

void CurlRunner::dropConnections() { shutdownSockets(); }

void CurlRunner::endFromOutside()
{
    abort();
    std::lock_guard<std::mutex> lock(m_callMutex);
    m_callsCancelled = true;
    m_callDone.notify_all();
}

void CurlRunner::noteTraffic() { m_lastTraffic = nowMs(); }

void CurlRunner::checkStall()
{
    // While the worker waits for a handler (a question to the user), nothing is late.
    if (m_waitingOnCaller > 0) {
        noteTraffic();
        return;
    }
    if (!m_stalled && nowMs() - m_lastTraffic > m_stallMs) {
        m_stalled = true;
        shutdownSockets();
    }
}

bool CurlRunner::mayStart()
{
    m_refusal.clear();
    if (Transfers::closing())
        m_refusal = QStringLiteral("Das Programm wird beendet; es wird keine Übertragung mehr begonnen");
    else if (t_performDepth > 0)
        m_refusal = QStringLiteral("Es läuft bereits eine andere Übertragung; bitte warten Sie, bis sie beendet ist");
    return m_refusal.isEmpty();
}

CURLcode CurlRunner::perform(CURL *easy)
{
    if (!mayStart())
        return CURLE_ABORTED_BY_CALLBACK;
    m_stalled = false;
    CURLcode code = CURLE_OK;
    // Without an event loop of the caller's thread there is nothing to keep alive.
    if (!keepsCallerAlive()) {
        const Transfers::Scope busy([this] { endFromOutside(); });
        m_running = true;
        code = curl_easy_perform(easy);
        m_running = false;
        return code;
    }
    runWithCallerAlive([&] { code = curl_easy_perform(easy); }, -1);
    return code;
}

bool CurlRunner::keepsCallerAlive() const
{
    return QCoreApplication::instance() && m_caller && QThread::currentThread() == m_caller->thread();
}

void CurlRunner::runWithCallerAlive(const std::function<void()> &work, int cutAfterMs)
{
    ++t_performDepth;
    const auto leave = qScopeGuard([] { --t_performDepth; });
    const Transfers::Scope busy([this] { endFromOutside(); });
    {
        std::lock_guard<std::mutex> lock(m_callMutex);
        m_callsCancelled = false;
        m_callException = nullptr;
    }
    m_running = true;
    noteTraffic();
    const qint64 cutAt = cutAfterMs < 0 ? -1 : nowMs() + cutAfterMs;
    QEventLoop loop;
    m_loop = &loop;
    std::atomic<bool> done{false};
    QObject *context = m_context.get();
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(
            context,
            [this] {
                if (m_loop)
                    m_loop->quit();
            },
            Qt::QueuedConnection);
    });
    QTimer tick;
    tick.setInterval(cutAfterMs < 0 ? 100 : 50);
    bool cut = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        checkStall();
        if (!cut && cutAt >= 0 && nowMs() >= cutAt) {
            cut = true;
            shutdownSockets();
        }
        loop.quit();
    });
    tick.start();
    bool quitting = false;
    while (!done) {
        runPendingCall();
        if (done)
            break;
        if (quitting) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        // -1: the application was told to quit, every loop now returns at once;
        // end the transfer rather than spin until the server answers.
        if (loop.exec() == -1) {
            quitting = true;
            endFromOutside();
        }
    }
    worker.join();
    tick.stop();
    m_loop = nullptr;
    m_running = false;
    if (m_callException)
        std::rethrow_exception(std::exchange(m_callException, nullptr));
}

void CurlRunner::cleanup(CURL *easy, int quitWaitMs, bool keepCallerAlive)
{
    // The window goes on while a server takes its time to answer QUIT; not from
    // inside another transfer or once the program ends.
    if (keepCallerAlive && keepsCallerAlive() && t_performDepth == 0 && !Transfers::closing()) {
        runWithCallerAlive([easy] { curl_easy_cleanup(easy); }, quitWaitMs);
        return;
    }
    bool finished = false;
    std::thread worker([&] {
        curl_easy_cleanup(easy);
        std::lock_guard<std::mutex> lock(m_callMutex);
        finished = true;
        m_callDone.notify_all();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quitWaitMs);
    bool cut = false;
    std::unique_lock<std::mutex> lock(m_callMutex);
    while (!finished) {
        if (m_pendingCall && !m_callRunning && !m_callsCancelled) {
            // Its log lines still reach the caller.
            lock.unlock();
            runPendingCall();
            lock.lock();
            continue;
        }
        if (!cut && std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            shutdownSockets();
            cut = true;
            lock.lock();
            continue;
        }
        if (cut)
            m_callDone.wait(lock);
        else
            m_callDone.wait_until(lock, deadline);
    }
    lock.unlock();
    worker.join();
}

void CurlRunner::onCaller(const std::function<void()> &f)
{
    QObject *caller = m_caller.data();
    if (!caller || QThread::currentThread() == caller->thread()) {
        f();
        return;
    }
    std::unique_lock<std::mutex> lock(m_callMutex);
    if (m_callsCancelled)
        return;
    ++m_waitingOnCaller;
    m_pendingCall = &f;
    // Run by whichever comes first: the perform's own loop, or this queued
    // wake-up inside any loop the caller's thread runs (a modal question).
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            runPendingCall();
            if (m_loop)
                m_loop->quit();
        },
        Qt::QueuedConnection);
    m_callDone.notify_all();
    m_callDone.wait(lock, [this] { return !m_pendingCall || (m_callsCancelled && !m_callRunning); });
    m_pendingCall = nullptr;
    // Fresh before the wait stops counting: a stall check in between would
    // measure from before a handler that held the window thread.
    noteTraffic();
    --m_waitingOnCaller;
}

void CurlRunner::runPendingCall()
{
    std::unique_lock<std::mutex> lock(m_callMutex);
    if (!m_pendingCall || m_callRunning || m_callsCancelled)
        return;
    const std::function<void()> *f = m_pendingCall;
    m_callRunning = true;
    lock.unlock();
    try {
        (*f)();
    } catch (...) {
        // Goes on from perform() once the worker is done.
        if (!m_callException)
            m_callException = std::current_exception();
        abort();
    }
    lock.lock();
    m_callRunning = false;
    m_pendingCall = nullptr;
    m_callDone.notify_all();
}
