#include "platform/net/CurlRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

CurlRunner::CurlRunner(QObject *caller) : m_caller(caller) {}

CurlRunner::~CurlRunner() = default;

void CurlRunner::attach(CURL *easy)
{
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

namespace {
qint64 nowMs() { return QDeadlineTimer::current().deadline(); }
}

void CurlRunner::noteTraffic() { m_lastTraffic = nowMs(); }

CURLcode CurlRunner::perform(CURL *easy)
{
    m_running = true;
    m_stalled = false;
    noteTraffic();
    CURLcode code = CURLE_OK;
    // Without an event loop of the caller's thread there is nothing to keep alive.
    if (!QCoreApplication::instance() || !m_caller || QThread::currentThread() != m_caller->thread()) {
        code = curl_easy_perform(easy);
        m_running = false;
        return code;
    }
    QEventLoop loop;
    QTimer watchdog;
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        if (!m_stalled && nowMs() - m_lastTraffic > m_stallMs) {
            m_stalled = true;
            shutdownSockets();
        }
    });
    watchdog.start();
    std::thread worker([&] {
        code = curl_easy_perform(easy);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    watchdog.stop();
    m_running = false;
    return code;
}

void CurlRunner::runOnWorker(const std::function<void()> &call)
{
    if (!QCoreApplication::instance() || !m_caller || QThread::currentThread() != m_caller->thread()) {
        call();
        return;
    }
    m_running = true;
    QEventLoop loop;
    std::thread worker([&] {
        call();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    m_running = false;
}

void CurlRunner::onCaller(const std::function<void()> &f) const
{
    QObject *caller = m_caller.data();
    if (!caller || QThread::currentThread() == caller->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(caller, f, Qt::BlockingQueuedConnection);
}
