#pragma once
// The one place where libcurl is set up for the mail and FTP clients: global
// init, TLS and CA rules, timeouts, URLs, and the mapping of curl results to
// each client's error numbers.
#include <QByteArray>
#include <QString>
#include <curl/curl.h>

namespace CurlSupport {

// Protocol: the server's reply is not the protocol's at all. Busy: the transfer
// was not started (another one runs, or the program ends).
enum class Failure { None, Refused, UnknownHost, Timeout, Tls, Auth, Aborted, Transfer, Protocol, Busy };

// curl_global_init once per process.
void ensureInit();

// Certificate and host-name checks on (never off), the CA file of the setting
// "TLS"/"CAFile" when set, connect/stall/reply timeouts, no signals.
void applyTransport(CURL *curl, int timeoutSeconds);

// scheme://host:port/path built with curl's URL API; path segments are
// percent-encoded here. "" when host is empty or not a plain host name.
QByteArray buildUrl(const char *scheme, const QString &host, int port, const QString &path = QString(),
                    bool absolutePath = false);

// True when text holds CR, LF, NUL or another control character.
bool hasControlCharacter(const QString &text);

Failure classify(CURLcode code);

// A client's own numbers for the failure kinds (moxSMTP 1001..., moxPOP 2001..., FTP 3001...).
struct ErrorNumbers {
    int refused;
    int unknownHost;
    int timeout;
    int tls;
    int auth;
    int aborted;
    int transfer;
    int protocol;
    int of(Failure failure) const;  // Busy counts as a transfer failure
};

// German text of a failure kind (host and port fill in where it helps).
QString describe(Failure failure, const QString &host, int port);

}
