/*
 * Downloads mail over POP3 on one libcurl session. Connect logs in by fetching the mailbox
 * listing; SaveMessage uses the sizes from it to check the message number, to refuse large
 * messages early and to work out the progress percentage. One write callback serves both commands,
 * and target decides whether bytes go to the listing or to a file. What curl returns, what the
 * server said and the flags set by the callbacks come together in failFromCurl, which sets the
 * error the caller reads. While a transfer runs, calls that would use the connection are refused,
 * and Abort or Close only ask the running call to stop.
 */
#include "platform/mail/moxPOP.h"

#include "platform/net/CurlSession.h"
#include "platform/net/CurlSupport.h"

#include "common/AtomicFile.h"

#include <QScopeGuard>
#include <QVector>
#include <memory>

struct moxPOP::Impl {
    moxPOP *q = nullptr;
    QString host;
    int port = 110;
    QString userName;
    QString password;
    QString lastErrorText;
    int lastErrorNumber = 0;
    int timeoutSeconds = 30;

    std::unique_ptr<CurlSession> session;
    CurlRunner *runner = nullptr;  // the session's
    QByteArray baseUrl;
    bool connected = false;
    // True while curl is running. Signal handlers run during a call and may call back into this
    // object, so the public methods test this before they touch the session.
    bool inPerform = false;
    std::atomic<bool> abortRequested{false};
    bool spoiled = false;  // closed without QUIT after a timeout or an abort
    QVector<qint64> sizes;  // LIST sizes, index 0 = message 1
    QByteArray lastRefusal; // the last "-ERR" line
    bool stlsSent = false;
    QByteArray stlsRefusal; // the server offered STLS, then refused it

    // Where the body of the running command goes.
    QByteArray listing;
    // Null while a LIST or NOOP runs. During a message download it points to a local object of
    // SaveMessage, so it must be null again before that method returns.
    AtomicFile *target = nullptr;
    qint64 received = 0;
    qint64 expected = 0;
    int lastPercent = -1;
    bool tooLarge = false;
    bool writeFailed = false;
    // The session broke inside a message; the next SaveMessage logs in anew.
    bool reconnectPending = false;

    void setError(int number, const QString &text)
    {
        lastErrorNumber = number;
        lastErrorText = text;
    }
    void failFromCurl(CURLcode code, const QString &what);
    CURLcode perform(const QByteArray &url);
    bool open();
    bool list();
    bool sessionAlive();
    bool stillAnswers(bool &loggedInAnew);
    void closeSession()
    {
        // The mark has to be set before close(), because closing is where QUIT would be sent.
        // Clearing sizes along with the connection means that no message number from the old
        // listing is accepted afterwards.
        if (spoiled)
            session->markSpoiled();
        spoiled = false;
        session->close();
        connected = false;
        sizes.clear();
    }
    void onDialogue(curl_infotype type, const QByteArray &line);
    // Abort was called, or the transfer was ended from outside (a quit).
    bool aborted() const { return abortRequested || runner->abortRequested(); }

    static size_t writeCallback(char *data, size_t size, size_t count, void *user);
    static int progressCallback(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

namespace {
constexpr CurlSupport::ErrorNumbers kErrorNumbers{moxPOP::ErrorRefused, moxPOP::ErrorUnknownHost,
                                                  moxPOP::ErrorTimeout,  moxPOP::ErrorTls,
                                                  moxPOP::ErrorAuth,     moxPOP::ErrorAborted,
                                                  moxPOP::ErrorTransfer, moxPOP::ErrorProtocol};
}

// Returning less than the offered length makes curl end the transfer with a write error. That code
// does not tell the reason, so tooLarge and writeFailed record it for failFromCurl.
size_t moxPOP::Impl::writeCallback(char *data, size_t size, size_t count, void *user)
{
    auto *d = static_cast<moxPOP::Impl *>(user);
    const qint64 length = static_cast<qint64>(size * count);
    if (d->aborted())
        return 0;
    if (!d->target) {
        d->listing.append(data, length);
        return size * count;
    }
    // Counts what really arrives, since the size from LIST may be too low. The block that crosses
    // the limit is no longer written.
    d->received += length;
    if (d->received > MaxMessageBytes) {
        d->tooLarge = true;
        return 0;
    }
    if (!d->target->write(data, length)) {
        d->writeFailed = true;
        return 0;
    }
    // With 2000 bytes expected, 500 received give 25; 2100 received would give 105 and are cut to
    // 100. An expected size of 0 gives 0 and avoids the division.
    const int percent = d->expected > 0 ? int(qBound(qint64(0), d->received * 100 / d->expected, qint64(100))) : 0;
    if (percent != d->lastPercent) {
        d->lastPercent = percent;
        d->runner->onCaller([d, percent] { emit d->q->Progress(percent); });
    }
    // Asked a second time because a Progress handler may have called Abort in the meantime.
    return d->aborted() ? 0 : size * count;
}

// A nonzero result makes curl stop the transfer. curl also calls this while no data flows, so an
// abort gets through even when writeCallback has nothing to do.
int moxPOP::Impl::progressCallback(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *d = static_cast<moxPOP::Impl *>(user);
    // curl would log in in plain after a refused STLS; stop before the password goes.
    return d->aborted() || !d->stlsRefusal.isEmpty() ? 1 : 0;
}

// Picks out of the dialogue what curl's result code does not say: the wording of the last "-ERR"
// line and the outcome of STLS. The first server line after a sent STLS is taken as its answer, so
// "STLS" followed by "-ERR not now" fills both lastRefusal and stlsRefusal.
void moxPOP::Impl::onDialogue(curl_infotype type, const QByteArray &line)
{
    if (type == CURLINFO_HEADER_OUT) {
        if (line.trimmed().compare("STLS", Qt::CaseInsensitive) == 0)
            stlsSent = true;
        return;
    }
    if (type != CURLINFO_HEADER_IN)
        return;
    if (line.startsWith("-ERR"))
        lastRefusal = line;
    if (stlsSent) {
        stlsSent = false;
        if (!line.startsWith("+OK"))
            stlsRefusal = line;
    }
}

CURLcode moxPOP::Impl::perform(const QByteArray &url)
{
    curl_easy_setopt(session->handle(), CURLOPT_URL, url.constData());
    inPerform = true;
    const auto done = qScopeGuard([this] { inPerform = false; });
    // Cleared for each command, so an error text cannot quote the refusal of an earlier one.
    // stlsRefusal is cleared in open() instead, because open() still needs it after the transfer
    // has ended.
    lastRefusal.clear();
    return session->perform();
}

// Turns a failed transfer into an error number and text. The order of the tests is the precedence:
// the session's own finding replaces curl's code, and an abort replaces both. A message that
// passes the limit shows how the flags work: writeCallback returns 0, curl reports a write error,
// and tooLarge turns that into ErrorTooLarge.
void moxPOP::Impl::failFromCurl(CURLcode code, const QString &what)
{
    CurlSupport::Failure failure = CurlSupport::classify(code);
    const CurlSupport::Failure known = session->failure();
    if (known != CurlSupport::Failure::None)
        failure = known;
    if (aborted())
        failure = CurlSupport::Failure::Aborted;
    // After an abort or a timeout, closeSession must not wait for an answer to QUIT.
    if (failure == CurlSupport::Failure::Aborted || failure == CurlSupport::Failure::Timeout)
        spoiled = true;
    if (failure == CurlSupport::Failure::Aborted) {
        setError(ErrorAborted, "Übertragung abgebrochen");
        return;
    }
    if (failure == CurlSupport::Failure::Busy || failure == CurlSupport::Failure::Protocol) {
        setError(kErrorNumbers.of(failure), session->failureText(host, port));
        return;
    }
    if (tooLarge) {
        setError(ErrorTooLarge, QString("Die Nachricht ist größer als %1 MB und wird nicht gespeichert")
                                    .arg(MaxMessageBytes / (1024 * 1024)));
        return;
    }
    if (writeFailed) {
        setError(ErrorFile, "Die Nachricht kann nicht in die Datei geschrieben werden");
        return;
    }
    // The server's own words are appended when there are any, as in "Nachricht 3 konnte nicht
    // geladen werden: -ERR no such message".
    QString text = what.isEmpty() ? CurlSupport::describe(failure, host, port) : what;
    if (!lastRefusal.isEmpty())
        text += ": " + QString::fromUtf8(lastRefusal);
    else if (code == CURLE_USE_SSL_FAILED)
        text = QString("Der Server %1 bietet keine Verschlüsselung (STLS) an; Benutzername und Passwort werden "
                       "nicht unverschlüsselt gesendet")
                   .arg(host);
    // libcurl's own (English) words are for the protocol log, not for the user.
    if (!session->curlErrorText().isEmpty())
        emit q->Status(session->curlErrorText());
    int number = kErrorNumbers.of(failure);
    // A general transfer error together with an "-ERR" line means that the server refused the
    // command, so it is reported as ErrorProtocol. More specific numbers stay as they are.
    if (number == ErrorTransfer && !lastRefusal.isEmpty())
        number = ErrorProtocol;
    setError(number, text);
}

// A POP3 address without a message number makes curl send LIST. On a new handle the same call also
// connects and logs in, so open() needs no separate log-in step.
bool moxPOP::Impl::list()
{
    listing.clear();
    target = nullptr;
    const CURLcode code = perform(baseUrl);
    if (code != CURLE_OK) {
        failFromCurl(code, QString());
        return false;
    }
    sizes.clear();
    for (QByteArray line : listing.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // "3 1840" becomes number 3 and size 1840, stored at index 2. value() returns an empty
        // array for a missing word, whose conversion fails, so a line with only one word ends in
        // ErrorProtocol.
        const QList<QByteArray> words = line.split(' ');
        bool okNumber = false, okSize = false;
        const int number = words.value(0).toInt(&okNumber);
        const qint64 size = words.value(1).toLongLong(&okSize);
        if (!okNumber || !okSize || number < 1) {
            setError(ErrorProtocol, "Unverständliche Antwort des Servers auf LIST: " + QString::fromLatin1(line.left(200)));
            return false;
        }
        // Numbers the server leaves out are filled with -1: after "1 500" and "3 700" the list
        // holds 500, -1, 700, and message 2 counts as absent.
        if (number > sizes.size())
            sizes.resize(number, -1);
        sizes[number - 1] = size;
    }
    return true;
}

moxPOP::moxPOP(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    // The callback keeps a raw pointer to the Impl. The object lives on the heap and is owned by
    // d, so its address stays the same for the life of the client.
    Impl *impl = d.get();
    d->session = std::make_unique<CurlSession>(this, CurlSession::Protocol::Pop3,
                                               [impl](curl_infotype type, const QByteArray &line) {
                                                   impl->onDialogue(type, line);
                                               });
    d->runner = &d->session->runner();
}
moxPOP::~moxPOP() = default;

QString moxPOP::Host() const { return d->host; }
void moxPOP::setHost(const QString &v) { d->host = v; }
int moxPOP::Port() const { return d->port; }
void moxPOP::setPort(int v) { d->port = v; }
QString moxPOP::UserName() const { return d->userName; }
void moxPOP::setUserName(const QString &v) { d->userName = v; }
QString moxPOP::Password() const { return d->password; }
void moxPOP::setPassword(const QString &v) { d->password = v; }

bool moxPOP::Connect()
{
    // This test must come before the resets below, which would otherwise wipe out an abort already
    // requested for the running transfer.
    if (d->inPerform) {
        d->setError(ErrorTransfer, "Eine Übertragung läuft bereits");
        return false;
    }
    d->closeSession();
    d->reconnectPending = false;
    d->setError(ErrorNone, QString());
    d->abortRequested = false;
    d->runner->clearAbort();
    if (!d->open())
        return false;
    emit Status("Angemeldet");
    return true;
}

// Shared by Connect and by SaveMessage when it needs a new session. Both reset the error and the
// abort flags beforehand. connected becomes true only after the listing was read, and a log-in or
// listing that fails closes the handle again.
bool moxPOP::Impl::open()
{
    stlsSent = false;
    stlsRefusal.clear();
    // Port 995 is TLS from the first byte; elsewhere STLS, which the log-in requires.
    const bool implicitTls = port == 995;
    baseUrl = CurlSupport::buildUrl(implicitTls ? "pop3s" : "pop3", host, port);
    if (baseUrl.isEmpty()) {
        setError(ErrorUnknownHost, port < 1 || port > 65535 ? QString("Ungültiger Port %1").arg(port)
                                                            : QString("Ungültiger Servername \"%1\"").arg(host));
        return false;
    }
    // A line break in the name or password would end the command line it is sent in, so control
    // characters are refused before anything is sent.
    if (userName.isEmpty() || CurlSupport::hasControlCharacter(userName) || CurlSupport::hasControlCharacter(password)) {
        setError(ErrorAuth, userName.isEmpty() ? QString("Kein Benutzername für das Postfach angegeben")
                                               : QString("Benutzername oder Passwort enthält ungültige Zeichen"));
        return false;
    }
    emit q->Status("Verbinde mit " + host);
    CURL *c = session->open(timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
    // USER/PASS never go out in plain: without STLS the log-in is refused.
    curl_easy_setopt(c, CURLOPT_USE_SSL, CURLUSESSL_ALL);
    // libcurl copies string options, so these temporary byte arrays may end with the statement.
    curl_easy_setopt(c, CURLOPT_USERNAME, userName.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Impl::writeCallback);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    // curl calls the progress callback only when NOPROGRESS is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Impl::progressCallback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // A refused STLS reaches list() merely as a transfer stopped by the progress callback. Its
    // error is therefore replaced here by one that names the refusal.
    if (!list()) {
        if (!stlsRefusal.isEmpty())
            setError(ErrorTls, QString("Der Server %1 bietet STLS an, lehnt es dann aber ab; ohne "
                                       "Verschlüsselung wird nicht angemeldet: %2")
                                   .arg(host, QString::fromUtf8(stlsRefusal)));
        closeSession();
        return false;
    }
    connected = true;
    return true;
}

bool moxPOP::Impl::sessionAlive()
{
    // After a message whose closing "." arrived, curl keeps the connection; a
    // connection that ended inside the message is gone.
    curl_socket_t socket = CURL_SOCKET_BAD;
    return session->handle() && curl_easy_getinfo(session->handle(), CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
           socket != CURL_SOCKET_BAD;
}

bool moxPOP::Impl::stillAnswers(bool &loggedInAnew)
{
    // A NOOP on the same connection is answered only when the RETR reply really
    // ended at its "." line (else the rest of the message would come back). On a
    // connection that ended, curl logs in anew for it: no answer for the
    // message, but a fresh session for the next one.
    loggedInAnew = false;
    CURL *c = session->handle();
    listing.clear();
    target = nullptr;
    // NOBODY keeps curl from waiting for a multi-line body, as the answer to NOOP is a single
    // line. Both options are put back right after the transfer, whatever its result; otherwise the
    // next LIST or RETR would go out as NOOP.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    const CURLcode code = perform(baseUrl);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    // Counts the new connections the last transfer needed: 0 means the NOOP went over the old one,
    // 1 means curl had to connect and log in again.
    long connects = 0;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
    if (code != CURLE_OK || abortRequested)
        return false;
    loggedInAnew = connects > 0;
    return !loggedInAnew;
}

void moxPOP::Close()
{
    // The handle is in use during a transfer, so it cannot be closed here. A running Connect or
    // SaveMessage closes the session itself when it sees the abort.
    if (d->inPerform) {
        d->abortRequested = true;
        d->runner->abort();
        return;
    }
    d->closeSession();
    d->reconnectPending = false;
}

int moxPOP::MessageCount()
{
    qint64 total = 0;
    return MessageCount(total);
}

// Sends a new LIST on each call, which also renews the sizes SaveMessage relies on. Sizes of 500,
// -1, 700 give a count of 2 and 1200 bytes, although the highest message number is 3. A result of
// 0 can mean an empty mailbox or a failure; only LastErrorNumber tells them apart.
int moxPOP::MessageCount(qint64 &totalBytes)
{
    totalBytes = 0;
    if (d->inPerform) {
        d->setError(ErrorTransfer, "Eine Übertragung läuft bereits");
        return 0;
    }
    d->setError(ErrorNone, QString());
    d->abortRequested = false;
    d->runner->clearAbort();
    if (!d->connected) {
        d->setError(ErrorNotConnected, "Keine Verbindung zum Postfach");
        return 0;
    }
    if (!d->list())
        return 0;
    int count = 0;
    for (qint64 s : d->sizes) {
        if (s >= 0) {
            ++count;
            totalBytes += s;
        }
    }
    return count;
}

// Works in a fixed order: check the number and size, download into the file, prove that the reply
// was whole, then commit. The file is committed only after that proof, and the failures between
// opening it and that point cancel it.
bool moxPOP::SaveMessage(int number, const QString &path)
{
    if (d->inPerform) {
        d->setError(ErrorTransfer, "Eine Übertragung läuft bereits");
        return false;
    }
    d->setError(ErrorNone, QString());
    d->abortRequested = false;
    d->runner->clearAbort();
    // open() also reads a new listing, so the number is checked below against the current mailbox.
    // If it fails, reconnectPending stays set and the next call tries again.
    if (!d->connected && d->reconnectPending) {
        // The last message broke the session; this one gets a new one.
        if (!d->open())
            return false;
        d->reconnectPending = false;
    }
    if (!d->connected) {
        d->setError(ErrorNotConnected, "Keine Verbindung zum Postfach");
        return false;
    }
    if (number < 1 || number > d->sizes.size() || d->sizes.at(number - 1) < 0) {
        d->setError(ErrorNoSuchMessage, QString("Nachricht %1 gibt es im Postfach nicht").arg(number));
        return false;
    }
    const qint64 size = d->sizes.at(number - 1);
    // A size already known to be too large is refused before RETR, which leaves the session usable
    // for the next message.
    if (size > MaxMessageBytes) {
        d->setError(ErrorTooLarge, QString("Nachricht %1 ist größer als %2 MB und wird nicht gespeichert")
                                       .arg(number)
                                       .arg(MaxMessageBytes / (1024 * 1024)));
        return false;
    }
    AtomicFile file(path);
    if (!file.open()) {
        d->setError(ErrorFile, QString("Datei \"%1\" kann nicht angelegt werden").arg(path));
        return false;
    }
    emit Status(QString("Lade Nachricht %1").arg(number));
    d->target = &file;
    d->received = 0;
    d->expected = size;
    d->lastPercent = -1;
    d->tooLarge = false;
    d->writeFailed = false;
    // curl takes the path of the address as the message number, so an appended 7 makes it send
    // RETR 7.
    const CURLcode code = d->perform(d->baseUrl + QByteArray::number(number));
    d->target = nullptr;
    if (code != CURLE_OK || d->aborted()) {
        file.cancel();
        d->failFromCurl(code, QString("Nachricht %1 konnte nicht geladen werden").arg(number));
        if (d->lastErrorNumber == ErrorNone)
            d->setError(ErrorAborted, "Übertragung abgebrochen");
        // A cancel ends the session. After a message cut off, or one refused as
        // too large halfway, the next message is fetched on a new session.
        if (d->lastErrorNumber == ErrorAborted) {
            d->closeSession();
        } else if (d->lastErrorNumber == ErrorTooLarge || !d->sessionAlive()) {
            d->closeSession();
            d->reconnectPending = true;
        }
        return false;
    }
    // curl reports success for a message cut off by a closed connection. LIST
    // sizes are only estimates (servers add a missing final CR LF, or count
    // otherwise), so the size decides nothing: the reply is whole when it ended
    // at its "." line and the connection still answers.
    const qint64 received = d->received;
    bool loggedInAnew = false;
    // The order matters: on a connection already gone, the NOOP is not sent, because curl would
    // log in again just for it.
    const bool complete = d->sessionAlive() && d->stillAnswers(loggedInAnew);
    // An abort during the NOOP does not pass through failFromCurl, so the session has to be marked
    // as spoiled here.
    if (d->abortRequested) {
        file.cancel();
        d->setError(ErrorAborted, "Übertragung abgebrochen");
        d->spoiled = true;
        d->closeSession();
        return false;
    }
    if (!complete) {
        file.cancel();
        d->setError(ErrorIncomplete, QString("Nachricht %1 kam nicht vollständig an: Die Verbindung endete nach %2 "
                                             "Bytes vor dem Ende der Nachricht; sie wird nicht gespeichert")
                                         .arg(number)
                                         .arg(received));
        // If the NOOP logged in anew, that fresh session is kept for the next message. Otherwise
        // the session is closed and the next SaveMessage opens one.
        if (!loggedInAnew) {
            d->closeSession();
            d->reconnectPending = true;
        }
        return false;
    }
    if (!file.commit()) {
        d->setError(ErrorFile, QString("Datei \"%1\" kann nicht geschrieben werden").arg(path));
        return false;
    }
    return true;
}

void moxPOP::Abort()
{
    // Without a running transfer this does nothing, so an early Abort cannot cancel a call started
    // later.
    if (d->inPerform) {
        d->abortRequested = true;
        d->runner->abort();
    }
}

QString moxPOP::LastErrorText() const { return d->lastErrorText; }
int moxPOP::LastErrorNumber() const { return d->lastErrorNumber; }
void moxPOP::setTimeoutSeconds(int seconds) { d->timeoutSeconds = seconds; }
