/*
 * Gives curl handles their common transport settings and translates between the clients' terms and
 * curl's. A client builds its address with buildUrl, has its handle prepared by applyTransport,
 * and turns the result code into a Failure with classify, which describe and ErrorNumbers::of then
 * make into a text or a number. The only lasting state is the process-wide curl initialisation and
 * one share object, which handles on different threads use at the same time under its locks.
 */
#include "platform/net/CurlSupport.h"

#include "common/Settings.h"

#include <QFile>
#include <QUrl>
#include <mutex>

namespace CurlSupport {

void ensureInit()
{
    static std::once_flag once;
    // call_once makes other threads wait until the first call has finished, so none goes on with a
    // half-initialised library.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// TLS sessions and resolved names shared by every handle of the process, so the
// send run's many connections to one server resume TLS instead of a full
// handshake each. Handles run on worker threads: the share locks.
struct Share {
    CURLSH *handle = nullptr;
    // One mutex per kind of data, indexed by the kind curl passes in, so a name lookup does not
    // block the use of a TLS session.
    std::mutex locks[CURL_LOCK_DATA_LAST];
    Share()
    {
        handle = curl_share_init();
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    // The kind of access is ignored: a reader locks as exclusively as a writer.
    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *user)
    {
        static_cast<Share *>(user)->locks[data].lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *user) { static_cast<Share *>(user)->locks[data].unlock(); }
};

CURLSH *share()
{
    // Never freed: handles may outlive any static destructor order.
    static Share *s = new Share;
    return s->handle;
}

}  // namespace

void applyTransport(CURL *curl, int timeoutSeconds)
{
    ensureInit();
    curl_easy_setopt(curl, CURLOPT_SHARE, share());
    // Zero or a negative value means 30 seconds, and curl's own limits below then come to 32. The
    // type is long because curl_easy_setopt is variadic and reads a long for these options.
    const long t = timeoutSeconds > 0 ? timeoutSeconds : 30;
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(Settings::get("TLS", "CAFile"));
    if (!caFile.isEmpty()) {
        // curl copies the string, so caFile may go out of scope. With the CA directory unset, the
        // certificates in this file are the ones that count.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    // A little behind the runner's own stall check, which ends a stall at once
    // and without a second wait for QUIT; these hold where no event loop runs.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, t + 2);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, t + 2);
    // Less than 1 byte per second over t + 2 seconds ends the transfer as a timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, t + 2);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // C0 codes, DEL, C1 codes and the two Unicode line and paragraph separators. A tab (0x09)
        // counts, the no-break space (0xA0) does not.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

QByteArray buildUrl(const char *scheme, const QString &host, int port, const QString &path, bool absolutePath)
{
    const QString h = host.trimmed();
    // These characters would end the host or begin another part of the URL, so such a host is
    // refused rather than escaped.
    if (h.isEmpty() || hasControlCharacter(h) || h.contains(' ') || h.contains('/') || h.contains('@') ||
        h.contains('?') || h.contains('#') || h.contains('\\'))
        return {};
    if (port < 1 || port > 65535)
        return {};
    CURLU *u = curl_url();
    QByteArray out;
    // International names go in by their ASCII form, "bücher.example" as "xn--bcher-kva.example";
    // where toAce gives nothing, the name is used as it stands.
    const QByteArray hostBytes = QUrl::toAce(h).isEmpty() ? h.toUtf8() : QUrl::toAce(h);
    QByteArray encodedPath = "/";
    if (!path.isEmpty()) {
        // Split before encoding, so that the separators stay slashes: "/web/a b.htm" becomes
        // "/web/a%20b.htm", and with absolutePath "/%2Fweb/a%20b.htm". Names are taken literally,
        // so a "%" in one becomes "%25".
        QStringList segments = path.split('/');
        QByteArrayList encoded;
        for (const QString &s : segments)
            encoded << QUrl::toPercentEncoding(s);
        QByteArray joined = encoded.join('/');
        while (joined.startsWith('/'))
            joined.remove(0, 1);
        // "%2F" first makes curl start from the server's root folder.
        encodedPath = (absolutePath ? QByteArray("/%2F") : QByteArray("/")) + joined;
    }
    if (curl_url_set(u, CURLUPART_SCHEME, scheme, 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_HOST, hostBytes.constData(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_PORT, QByteArray::number(port).constData(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_PATH, encodedPath.constData(), 0) == CURLUE_OK) {
        char *s = nullptr;
        // curl allocates the string; it is copied into out before curl_free releases it.
        if (curl_url_get(u, CURLUPART_URL, &s, 0) == CURLUE_OK && s) {
            out = s;
            curl_free(s);
        }
    }
    curl_url_cleanup(u);
    return out;
}

// Protocol and Busy never come from here: no curl code is mapped to them, and
// CurlSession::failure() reports them instead.
Failure classify(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return Failure::None;
    case CURLE_COULDNT_CONNECT:
        return Failure::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
    // curl also reports this for an empty URL, which is what buildUrl returns for a host it
    // rejects.
    case CURLE_URL_MALFORMAT:
        return Failure::UnknownHost;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return Failure::Tls;
    case CURLE_LOGIN_DENIED:
        return Failure::Auth;
    case CURLE_ABORTED_BY_CALLBACK:
        return Failure::Aborted;
    default:
        return Failure::Transfer;
    }
}

int ErrorNumbers::of(Failure failure) const
{
    switch (failure) {
    case Failure::None: return 0;
    case Failure::Refused: return refused;
    case Failure::UnknownHost: return unknownHost;
    case Failure::Timeout: return timeout;
    case Failure::Tls: return tls;
    case Failure::Auth: return auth;
    case Failure::Aborted: return aborted;
    case Failure::Transfer: return transfer;
    case Failure::Protocol: return protocol;
    case Failure::Busy: return transfer;
    }
    return transfer;
}

QString describe(Failure failure, const QString &host, int port)
{
    const QString where = QString("%1:%2").arg(host).arg(port);
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Refused:
        return QString("Verbindung zu %1 abgelehnt oder nicht möglich").arg(where);
    case Failure::UnknownHost:
        // The port plays no part in a name lookup, so the host stands alone here.
        return QString("Server \"%1\" nicht gefunden").arg(host);
    case Failure::Timeout:
        return QString("Zeitüberschreitung bei der Verbindung mit %1").arg(where);
    case Failure::Tls:
        return QString("Sichere Verbindung (TLS) zu %1 fehlgeschlagen, Zertifikat nicht vertrauenswürdig "
                       "oder ungültig")
            .arg(where);
    case Failure::Auth:
        return QString("Anmeldung am Server %1 fehlgeschlagen").arg(where);
    case Failure::Aborted:
        return QString("Übertragung abgebrochen");
    case Failure::Transfer:
        return QString("Übertragungsfehler mit %1").arg(where);
    case Failure::Protocol:
        return QString("Der Server %1 antwortet nicht wie erwartet").arg(where);
    case Failure::Busy:
        return QString("Es läuft bereits eine andere Übertragung");
    }
    return {};
}

}
