#pragma once
// What every client does around its one curl handle: the runner that keeps the
// window alive, the error buffer, the stall timeout, a check that the server
// speaks the protocol at all, the failures only the session knows (a refused
// start, a reply that is not the protocol's, a cancel from outside) and a close
// that waits for the answer to QUIT only briefly.
#include "platform/net/CurlRunner.h"
#include "platform/net/CurlSupport.h"

#include <QByteArray>
#include <QString>
#include <curl/curl.h>

#include <functional>
#include <memory>

class CurlSession {
public:
    enum class Protocol { Smtp, Pop3, Ftp };
    // Sees the dialogue on the worker thread: each command (HEADER_OUT) and
    // reply line (HEADER_IN) without its line end, and each DATA_OUT chunk.
    using Observer = std::function<void(curl_infotype type, const QByteArray &line)>;

    // How long the close waits for the answer to QUIT.
    static constexpr int QuitWaitMs = 1000;

    CurlSession(QObject *caller, Protocol protocol, Observer observer);
    ~CurlSession();
    CurlSession(const CurlSession &) = delete;
    CurlSession &operator=(const CurlSession &) = delete;

    // A new handle, the old one closed: the runner's sockets, the transport
    // rules of timeoutSeconds, the error buffer and the dialogue observer are set.
    CURL *open(int timeoutSeconds);
    CURL *handle() const { return m_curl; }
    // Ends the connection (cleanup says QUIT) while the window goes on. After
    // markSpoiled, or when the program ends, the sockets close first and nothing
    // is waited for.
    void close() { close(true); }
    void markSpoiled() { m_spoiled = true; }
    // Off: cleanup reports nothing more (the client is going away).
    void setQuiet();

    CurlRunner &runner() { return *m_runner; }

    // One transfer on the handle; a stall comes back as CURLE_OPERATION_TIMEDOUT.
    CURLcode perform();
    // What the session knows of the last perform's failure, Failure::None when
    // it is for the client to say (curl's code, the server's refusal). Aborted
    // covers a cancel from outside (a quit) as well.
    CurlSupport::Failure failure() const;
    // The German text of failure(), "" for None.
    QString failureText(const QString &host, int port) const;
    // libcurl's own (English) words on the last failure, for a log.
    QString curlErrorText() const { return QString::fromUtf8(m_errorBuffer); }

    // The start of a server's line as a user may read it: printable, at most
    // maxChars characters.
    static QString quoted(const QByteArray &line, int maxChars = 60);

private:
    static int debugCallback(CURL *, curl_infotype type, char *data, size_t size, void *user);
    void close(bool keepWindowAlive);
    void onServerLine(const QByteArray &line);

    Protocol m_protocol;
    Observer m_observer;
    // Declared before the handle: the handle's cleanup still closes its sockets through it.
    std::unique_ptr<CurlRunner> m_runner;
    CURL *m_curl = nullptr;
    int m_timeoutSeconds = 30;
    bool m_spoiled = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    // The protocol check: POP3 expects a status line after each command, FTP
    // knows when a multi-line reply runs.
    bool m_expectStatus = true;
    QByteArray m_multiLineCode;
    QByteArray m_notProtocol;  // the first line that broke the protocol
};
