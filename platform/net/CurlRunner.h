#pragma once
#include <QObject>
#include <QPointer>
#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

// Runs one client's curl transfers so that its window stays alive: each
// perform() runs on a worker thread while the calling thread waits in a local
// event loop (repaints, clicks, timers go on). Callbacks reach the caller's
// thread through onCaller(), which waits for the handler, so a handler still
// runs before the transfer goes on and may call abort().
//
// abort() and dropConnections() close the handle's sockets at once: the
// transfer ends within milliseconds instead of at curl's next check, and no
// QUIT waits for an answer from a server that stalled.
class CurlRunner {
public:
    explicit CurlRunner(QObject *caller);
    ~CurlRunner();
    CurlRunner(const CurlRunner &) = delete;
    CurlRunner &operator=(const CurlRunner &) = delete;

    // Sets the socket callbacks on a new handle (before its first perform).
    void attach(CURL *easy);
    CURLcode perform(CURL *easy);
    // Runs a blocking curl call other than a transfer (the handle's cleanup, which
    // says QUIT and waits for the reply) the same way: on the worker, while the
    // caller's thread waits in a local event loop.
    void runOnWorker(const std::function<void()> &call);
    bool running() const { return m_running; }

    // From the caller's thread, also inside a handler: ends the running transfer.
    void abort();
    bool abortRequested() const { return m_abort; }
    void clearAbort() { m_abort = false; }
    // Closes every open socket of the handle; its cleanup then sends nothing.
    void dropConnections();

    // A transfer with no traffic for this long is ended as timed out: its
    // sockets are closed, so the QUIT curl then sends does not wait a second
    // time. Traffic is what the handle's debug callback reports (noteTraffic).
    void setStallTimeout(int seconds) { m_stallMs = qint64(seconds > 0 ? seconds : 30) * 1000; }
    void noteTraffic();
    // The last perform() ended because of such a stall.
    bool stalled() const { return m_stalled; }

    // Runs f on the caller's thread and returns when it has run.
    void onCaller(const std::function<void()> &f) const;

private:
    static curl_socket_t openSocket(void *user, curlsocktype purpose, curl_sockaddr *address);
    static int closeSocket(void *user, curl_socket_t socket);
    void shutdownSockets();

    QPointer<QObject> m_caller;
    std::mutex m_mutex;
    std::set<curl_socket_t> m_sockets;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stalled{false};
    std::atomic<qint64> m_lastTraffic{0};
    qint64 m_stallMs = 30000;
};
