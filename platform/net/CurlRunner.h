#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class QEventLoop;

// Runs one client's curl transfers so that its window stays alive: each
// perform() runs on a worker thread while the calling thread goes on with its
// events (repaints, clicks, timers). Callbacks reach the caller's thread through
// onCaller(): the worker waits until the handler ran, so a handler still runs
// before the transfer goes on and may call abort(). The worker never waits on
// the caller's thread in a way the caller cannot end: a quit of the program
// ends the transfer and gives up such waits (Transfers::endAll), and
// QCoreApplication::quit() during a perform does the same.
//
// Every perform counts as a running transfer (Transfers::running) while it
// runs. A perform started while another runs on the same thread (from one of
// its handlers or from the events it lets through) is refused, as is one after
// the program began to end: refusal() then says why.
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
    // CURLE_ABORTED_BY_CALLBACK with a refusal() when the transfer may not start.
    CURLcode perform(CURL *easy);
    // curl_easy_cleanup on a worker thread: the answer to the QUIT it sends is
    // waited for at most quitWaitMs, then the sockets are closed. With
    // keepCallerAlive the caller's events go on meanwhile, as in perform (not
    // from inside another transfer, nor once the program ends).
    void cleanup(CURL *easy, int quitWaitMs, bool keepCallerAlive);
    bool running() const { return m_running; }
    // Why the last perform did not start; "" when it ran.
    QString refusal() const { return m_refusal; }

    // From the caller's thread, also inside a handler: ends the running transfer.
    void abort();
    bool abortRequested() const { return m_abort; }
    void clearAbort() { m_abort = false; }
    // Closes every open socket of the handle; its cleanup then sends nothing.
    void dropConnections();

    // A transfer with no traffic for this long is ended as timed out: its
    // sockets are closed, so the QUIT curl then sends does not wait a second
    // time. Traffic is what the handle's debug callback reports (noteTraffic);
    // time the worker spends waiting on the caller's thread does not count.
    void setStallTimeout(int seconds) { m_stallMs = qint64(seconds > 0 ? seconds : 30) * 1000; }
    void noteTraffic();
    // The last perform() ended because of such a stall.
    bool stalled() const { return m_stalled; }

    // Runs f on the caller's thread and returns when it has run, or at once
    // (without running it) once the transfer was ended from outside.
    void onCaller(const std::function<void()> &f);

private:
    static curl_socket_t openSocket(void *user, curlsocktype purpose, curl_sockaddr *address);
    static int closeSocket(void *user, curl_socket_t socket);
    void shutdownSockets();
    void checkStall();
    void runPendingCall();
    void endFromOutside();
    bool mayStart();
    bool keepsCallerAlive() const;
    // Runs work on a worker thread while the caller's events go on; its sockets
    // are closed after cutAfterMs (-1: never).
    void runWithCallerAlive(const std::function<void()> &work, int cutAfterMs);

    QPointer<QObject> m_caller;
    // Lives on the caller's thread; queued wake-ups of a call go to it and die with it.
    std::unique_ptr<QObject> m_context;
    QEventLoop *m_loop = nullptr;
    std::mutex m_mutex;
    std::set<curl_socket_t> m_sockets;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stalled{false};
    std::atomic<qint64> m_lastTraffic{0};
    std::atomic<int> m_waitingOnCaller{0};
    qint64 m_stallMs = 30000;
    QString m_refusal;

    // One call of the worker waiting for the caller's thread.
    std::mutex m_callMutex;
    std::condition_variable m_callDone;
    const std::function<void()> *m_pendingCall = nullptr;
    bool m_callRunning = false;
    bool m_callsCancelled = false;
    std::exception_ptr m_callException;
};
