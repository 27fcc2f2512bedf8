/*
 * Sends mail over one SMTP session held by a libcurl handle. Connect runs the greeting, encryption
 * and login with a NOOP; each Send then lets MailComposer build the message as a list of byte
 * pieces, which readCallback feeds to curl over the same session. The dialogue callback passes the
 * protocol to LogLine with login data masked, and it also notes the replies that later decide
 * about errors: a refused STARTTLS, a successful login and the last refusal. Disconnect during a
 * transfer only requests an abort, and the running Connect or Send closes the session once curl
 * has returned.
 */
#include "platform/mail/moxSMTP.h"

#include "platform/net/CurlSession.h"
#include "platform/net/CurlSupport.h"
#include "platform/mail/MailComposer.h"

#include "common/AtomicFile.h"

#include <QScopeGuard>
#include <memory>

struct moxSMTP::Impl {
    moxSMTP *q = nullptr;
    QString host;
    int port = 25;
    QString mailer;
    QString fromName;
    QString fromAddress;
    QString organization;
    bool useAuth = false;
    QString userName;
    QString password;
    bool readReceipt = false;
    int priority = 3;
    QString recipient;
    QString copyTo;
    QString subject;
    QString htmlBody;
    QString textBody;
    int zipThreshold = 0;
    QString archiveFile;
    bool encodeHeaders = true;
    bool quotedPrintable = true;
    QStringList attachments;
    QString lastErrorText;
    int lastErrorNumber = 0;
    int timeoutSeconds = 30;
    // The pieces may refer to bytes they do not own, so this list and lastSourceStorage have to be
    // replaced together.
    QList<QByteArray> lastSource;
    std::shared_ptr<void> lastSourceStorage;  // owns lastSource's bytes

    std::unique_ptr<CurlSession> session;
    CurlRunner *runner = nullptr;  // the session's
    bool connected = false;
    bool inPerform = false;
    std::atomic<bool> abortRequested{false};
    // After a timeout or an abort the connection is closed without a QUIT that
    // would wait for a server that does not answer.
    bool spoiled = false;
    // Set by Disconnect while a transfer runs; Connect and Send look at it after curl has returned
    // and then close the session.
    bool disconnectPending = false;
    // Protocol state seen through the debug callback.
    bool sawAuthSuccess = false;
    // True when the last reply was 334, which means that the next client line is part of the login
    // and must not be logged.
    bool secretExpected = false;
    bool dataSummarised = false;
    bool starttlsSent = false;
    QByteArray starttlsRefusal;  // the server offered STARTTLS, then refused it
    QByteArray replyInProgress;
    QByteArray lastReply;
    QByteArray lastRefusal;  // the last reply of 400 or more
    // The message being uploaded.
    // The message being uploaded, in pieces (the encoded attachments shared with
    // the run's cache).
    QList<QByteArray> upload;
    // Total length of all pieces, the basis for the percentage. piece and pieceOffset mark the
    // next byte to hand over, while offset counts what has been handed over across all pieces.
    qint64 uploadSize = 0;
    qsizetype piece = 0;
    qint64 pieceOffset = 0;
    qint64 offset = 0;
    EncodedAttachments encoded;
    int lastPercent = -1;

    void setError(int number, const QString &text)
    {
        lastErrorNumber = number;
        lastErrorText = text;
    }
    void clearError() { setError(ErrorNone, QString()); }
    void failFromCurl(CURLcode code, const QString &stage);
    CURLcode perform();
    void onServerLine(const QByteArray &line);
    void onClientLine(const QByteArray &line);
    void onDialogue(curl_infotype type, const QByteArray &line);
    void closeSession();
    CURL *handle() const { return session->handle(); }
    // Abort was called, or the transfer was ended from outside (a quit).
    bool aborted() const { return abortRequested || runner->abortRequested(); }

    static size_t readCallback(char *buffer, size_t size, size_t count, void *user);
    static int progressCallback(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

namespace {
constexpr CurlSupport::ErrorNumbers kErrorNumbers{moxSMTP::ErrorRefused, moxSMTP::ErrorUnknownHost,
                                                  moxSMTP::ErrorTimeout,  moxSMTP::ErrorTls,
                                                  moxSMTP::ErrorAuth,     moxSMTP::ErrorAborted,
                                                  moxSMTP::ErrorTransfer, moxSMTP::ErrorProtocol};

// Reports everything as taken. Without a write function curl would print the server's reply text
// to standard output.
size_t discardCallback(char *, size_t size, size_t count, void *) { return size * count; }

// "250-SIZE" gives 250. A reply that is too short or does not start with a number gives 0, which
// passes neither for a success code nor for a refusal of 400 or more.
int replyCode(const QByteArray &reply)
{
    if (reply.size() < 3)
        return 0;
    bool ok = false;
    const int code = reply.left(3).toInt(&ok);
    return ok ? code : 0;
}
}

void moxSMTP::Impl::onDialogue(curl_infotype type, const QByteArray &line)
{
    if (type == CURLINFO_HEADER_IN) {
        onServerLine(line);
    } else if (type == CURLINFO_HEADER_OUT) {
        onClientLine(line);
    } else if (type == CURLINFO_DATA_OUT && !dataSummarised) {
        // The message body is logged as one line with its size, however many blocks curl sends.
        // Send clears the flag, so each message gets its own summary.
        dataSummarised = true;
        const QString summary = QString("[Nachrichtentext: %1 Bytes]\r\n").arg(uploadSize);
        runner->onCaller([this, summary] { emit q->LogLine(summary); });
    }
}

// Fills curl's buffer across the borders of the pieces. With pieces of 10 and 5 bytes and room for
// 12, the first call copies 10 and 2 and the second copies the remaining 3. The next call returns
// 0, which tells curl that the upload is complete.
size_t moxSMTP::Impl::readCallback(char *buffer, size_t size, size_t count, void *user)
{
    auto *d = static_cast<moxSMTP::Impl *>(user);
    if (d->aborted())
        return CURL_READFUNC_ABORT;
    const qint64 room = static_cast<qint64>(size * count);
    qint64 length = 0;
    while (length < room && d->piece < d->upload.size()) {
        const QByteArray &current = d->upload.at(d->piece);
        const qint64 n = qMin(room - length, current.size() - d->pieceOffset);
        if (n > 0)
            memcpy(buffer + length, current.constData() + d->pieceOffset, static_cast<size_t>(n));
        length += n;
        d->pieceOffset += n;
        // An empty piece gives n = 0 but meets this condition as well, so the loop moves on
        // instead of standing still.
        if (d->pieceOffset >= current.size()) {
            ++d->piece;
            d->pieceOffset = 0;
        }
    }
    d->offset += length;
    // Our own offset: curl's upload count grows with the dot-stuffing.
    const int percent = d->uploadSize == 0 ? 100 : int(qBound(qint64(0), d->offset * 100 / d->uploadSize, qint64(100)));
    // lastPercent starts at -1, so the first value is reported even when it is 0; after that only
    // changes are.
    if (percent != d->lastPercent) {
        d->lastPercent = percent;
        d->runner->onCaller([d, percent] { emit d->q->Progress(percent); });
    }
    // The Progress handler may have called Abort or Disconnect, so the flag is read again before
    // curl gets the bytes.
    if (d->aborted())
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(length);
}

// A nonzero result makes curl stop. curl also calls this while it waits for the server, when
// readCallback is not running.
int moxSMTP::Impl::progressCallback(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *d = static_cast<moxSMTP::Impl *>(user);
    // curl would go on in plain after a refused STARTTLS; stop before any login answer.
    return d->aborted() || !d->starttlsRefusal.isEmpty() ? 1 : 0;
}


void moxSMTP::Impl::onServerLine(const QByteArray &line)
{
    // A protocol line reaches LogLine with its CR LF, as on the wire; the log
    // window inserts lines as they come.
    const QString text = QString::fromUtf8(line) + QStringLiteral("\r\n");
    runner->onCaller([this, text] { emit q->LogLine(text); });
    // The lines of one reply are joined with a space: "250-first" and "250 second" become
    // "250-first 250 second" in lastReply. An error text can therefore quote the whole refusal,
    // not just its last line.
    replyInProgress += (replyInProgress.isEmpty() ? "" : " ") + line;
    // "250-..." continues a reply, "250 ..." ends it.
    if (line.size() >= 4 && line.at(3) == '-')
        return;
    lastReply = replyInProgress;
    replyInProgress.clear();
    const int code = replyCode(line);
    if (code >= 400)
        lastRefusal = lastReply;
    // 235 is the SMTP reply to a successful login. Connect needs this note because curl's result
    // alone does not show whether a login took place.
    if (code == 235)
        sawAuthSuccess = true;
    // The first complete reply after STARTTLS is its answer, and only 220 means that TLS may
    // begin. Any other code fills starttlsRefusal, which progressCallback uses to stop the
    // transfer.
    if (starttlsSent) {
        starttlsSent = false;
        if (code != 220)
            starttlsRefusal = lastReply;
    }
    secretExpected = (code == 334);
}

// Logs what the client sends, without login data. "AUTH PLAIN abc" is shown as "AUTH PLAIN ****",
// while "AUTH LOGIN" has no third word and stays as it is; the answers that follow it are covered
// by secretExpected.
void moxSMTP::Impl::onClientLine(const QByteArray &line)
{
    QByteArray shown = line;
    if (line.left(5).compare("AUTH ", Qt::CaseInsensitive) == 0) {
        const QList<QByteArray> words = line.split(' ');
        shown = "AUTH " + words.value(1);
        if (words.size() > 2)
            shown += " ****";
    } else if (secretExpected) {
        // Whatever answers a 334 challenge is part of the login.
        shown = "****";
    } else if (line.compare("STARTTLS", Qt::CaseInsensitive) == 0) {
        starttlsSent = true;
    }
    // Holds for one line only. A login with two challenges sets it again through the server's
    // second 334.
    secretExpected = false;
    const QString text = QString::fromUtf8(shown) + QStringLiteral("\r\n");
    runner->onCaller([this, text] { emit q->LogLine(text); });
}

CURLcode moxSMTP::Impl::perform()
{
    inPerform = true;
    const auto done = qScopeGuard([this] { inPerform = false; });
    // Send runs many times on one session; without this, a failure could quote the refusal of an
    // earlier message.
    lastRefusal.clear();
    return session->perform();
}

// Turns a failed transfer into an error number and text. The session's own finding replaces curl's
// code, and an abort replaces both.
void moxSMTP::Impl::failFromCurl(CURLcode code, const QString &stage)
{
    long response = 0;
    curl_easy_getinfo(handle(), CURLINFO_RESPONSE_CODE, &response);
    CurlSupport::Failure failure = CurlSupport::classify(code);
    const CurlSupport::Failure known = session->failure();
    if (known != CurlSupport::Failure::None)
        failure = known;
    if (aborted())
        failure = CurlSupport::Failure::Aborted;
    // A code of 400 or more shows that the server still answers, so the session can end with QUIT.
    // Other failures leave that open, and closeSession then marks the session so that it does not
    // wait.
    if (failure != CurlSupport::Failure::None && response < 400)
        spoiled = true;
    if (failure == CurlSupport::Failure::Aborted) {
        setError(ErrorAborted, "Übertragung abgebrochen");
        return;
    }
    if (failure == CurlSupport::Failure::Busy || failure == CurlSupport::Failure::Protocol) {
        setError(kErrorNumbers.of(failure), session->failureText(host, port));
        return;
    }
    QString text = stage.isEmpty() ? CurlSupport::describe(failure, host, port) : stage;
    // After a refusal curl may still say QUIT; the refusal is what counts.
    const bool serverRefused = response >= 400 && replyCode(lastRefusal) == response;
    // The refusal is quoted only if its code matches the one curl reports, so text and number
    // belong to the same reply.
    if (serverRefused)
        text += ": " + QString::fromUtf8(lastRefusal);
    else if (code == CURLE_USE_SSL_FAILED && useAuth)
        text = QString("Der Server %1 bietet keine Verschlüsselung (STARTTLS) an; Benutzername und Passwort "
                       "werden nicht unverschlüsselt gesendet")
                   .arg(host);
    // libcurl's own (English) words go to the protocol log only.
    if (!session->curlErrorText().isEmpty())
        emit q->LogLine(session->curlErrorText() + QStringLiteral("\r\n"));
    // A refusal is reported under the server's own code: "550 no such user" makes LastErrorNumber
    // 550. Callers therefore have to expect SMTP codes as well as the Error values.
    setError(serverRefused ? int(response) : kErrorNumbers.of(failure), text);
}

void moxSMTP::Impl::closeSession()
{
    // Cleanup says QUIT on an open connection; its lines still reach LogLine.
    if (spoiled)
        session->markSpoiled();
    spoiled = false;
    session->close();
    connected = false;
    disconnectPending = false;
}

moxSMTP::moxSMTP(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    // The callback holds a raw pointer to the Impl, which d owns on the heap, so the address stays
    // valid as long as the session does.
    Impl *impl = d.get();
    d->session = std::make_unique<CurlSession>(this, CurlSession::Protocol::Smtp,
                                               [impl](curl_infotype type, const QByteArray &line) {
                                                   impl->onDialogue(type, line);
                                               });
    d->runner = &d->session->runner();
}

// This body runs before d is destroyed, so the session is already quiet when its own destructor
// runs.
moxSMTP::~moxSMTP()
{
    // No LogLine from a dying object.
    d->session->setQuiet();
}

// The setters only store values. Host, port and login take effect on the connection with the next
// Connect, while sender, recipient, subject, bodies and attachments are read anew by each Send.
QString moxSMTP::Host() const { return d->host; }
void moxSMTP::setHost(const QString &v) { d->host = v; }
int moxSMTP::Port() const { return d->port; }
void moxSMTP::setPort(int v) { d->port = v; }
QString moxSMTP::Mailer() const { return d->mailer; }
void moxSMTP::setMailer(const QString &v) { d->mailer = v; }
QString moxSMTP::FromName() const { return d->fromName; }
void moxSMTP::setFromName(const QString &v) { d->fromName = v; }
QString moxSMTP::FromAddress() const { return d->fromAddress; }
void moxSMTP::setFromAddress(const QString &v) { d->fromAddress = v; }
QString moxSMTP::Organization() const { return d->organization; }
void moxSMTP::setOrganization(const QString &v) { d->organization = v; }
bool moxSMTP::UseAuth() const { return d->useAuth; }
void moxSMTP::setUseAuth(bool v) { d->useAuth = v; }
QString moxSMTP::UserName() const { return d->userName; }
void moxSMTP::setUserName(const QString &v) { d->userName = v; }
QString moxSMTP::Password() const { return d->password; }
void moxSMTP::setPassword(const QString &v) { d->password = v; }
bool moxSMTP::ReadReceipt() const { return d->readReceipt; }
void moxSMTP::setReadReceipt(bool v) { d->readReceipt = v; }
int moxSMTP::Priority() const { return d->priority; }
void moxSMTP::setPriority(int v) { d->priority = v; }
QString moxSMTP::Recipient() const { return d->recipient; }
void moxSMTP::setRecipient(const QString &v) { d->recipient = v; }
QString moxSMTP::CopyTo() const { return d->copyTo; }
void moxSMTP::setCopyTo(const QString &v) { d->copyTo = v; }
QString moxSMTP::Subject() const { return d->subject; }
void moxSMTP::setSubject(const QString &v) { d->subject = v; }
QString moxSMTP::HtmlBody() const { return d->htmlBody; }
void moxSMTP::setHtmlBody(const QString &v) { d->htmlBody = v; }
QString moxSMTP::TextBody() const { return d->textBody; }
void moxSMTP::setTextBody(const QString &v) { d->textBody = v; }
int moxSMTP::ZipThreshold() const { return d->zipThreshold; }
void moxSMTP::setZipThreshold(int v) { d->zipThreshold = v; }
QString moxSMTP::ArchiveFile() const { return d->archiveFile; }
void moxSMTP::setArchiveFile(const QString &v) { d->archiveFile = v; }
bool moxSMTP::EncodeHeaders() const { return d->encodeHeaders; }
void moxSMTP::setEncodeHeaders(bool v) { d->encodeHeaders = v; }
bool moxSMTP::QuotedPrintable() const { return d->quotedPrintable; }
void moxSMTP::setQuotedPrintable(bool v) { d->quotedPrintable = v; }

// Send does not empty this list, so the same files go with each following message until it is
// cleared here.
void moxSMTP::ClearAttachments() { d->attachments.clear(); }
void moxSMTP::AddAttachment(const QString &path) { d->attachments.append(path); }
QStringList moxSMTP::Attachments() const { return d->attachments; }

bool moxSMTP::Connect()
{
    if (d->inPerform) {
        d->setError(ErrorTransfer, "Eine Übertragung läuft bereits");
        return false;
    }
    // Closing comes before the resets below, because the farewell to the old server also passes
    // through onServerLine and would leave its traces in the new session's state.
    d->closeSession();
    d->clearError();
    d->abortRequested = false;
    d->runner->clearAbort();
    // A value left over from the previous session would hide that the new server offers no login.
    d->sawAuthSuccess = false;
    d->secretExpected = false;
    d->starttlsSent = false;
    d->starttlsRefusal.clear();
    d->lastReply.clear();
    d->replyInProgress.clear();

    // Port 465 is TLS from the first byte; elsewhere STARTTLS whenever offered,
    // and required when a login will be sent.
    const bool implicitTls = d->port == 465;
    const QByteArray url = CurlSupport::buildUrl(implicitTls ? "smtps" : "smtp", d->host, d->port);
    if (url.isEmpty()) {
        d->setError(ErrorUnknownHost, d->port < 1 || d->port > 65535
                                          ? QString("Ungültiger Port %1").arg(d->port)
                                          : QString("Ungültiger Servername \"%1\"").arg(d->host));
        return false;
    }
    if (d->useAuth && (CurlSupport::hasControlCharacter(d->userName) || CurlSupport::hasControlCharacter(d->password))) {
        d->setError(ErrorAuth, "Benutzername oder Passwort enthält ungültige Steuerzeichen");
        return false;
    }
    CURL *c = d->session->open(d->timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_TRY goes on without encryption if the server does not offer it, CURLUSESSL_ALL
    // fails instead. Port 25 without a login uses TRY; port 25 with a login, or port 465, uses
    // ALL.
    curl_easy_setopt(c, CURLOPT_USE_SSL, implicitTls || d->useAuth ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discardCallback);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Impl::progressCallback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, d.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, Impl::readCallback);
    curl_easy_setopt(c, CURLOPT_READDATA, d.get());
    if (d->useAuth) {
        curl_easy_setopt(c, CURLOPT_USERNAME, d->userName.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, d->password.toUtf8().constData());
    }
    // A command without recipients runs the greeting, EHLO, STARTTLS and AUTH.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode code = d->perform();
    // The handle is used again by Send, so the NOOP must not stay set on it.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    // Tested before the result code, because curl reports this case only as a transfer stopped by
    // the callback.
    if (!d->starttlsRefusal.isEmpty()) {
        d->setError(ErrorTls, QString("Der Server %1 bietet STARTTLS an, lehnt es dann aber ab; ohne "
                                      "Verschlüsselung wird nicht fortgefahren: %2")
                                  .arg(d->host, QString::fromUtf8(d->starttlsRefusal)));
        // With VERBOSE off the debug callback is no longer called, so closing the session adds no
        // lines to the log.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
        d->closeSession();
        return false;
    }
    if (code != CURLE_OK) {
        d->failFromCurl(code, QString());
        d->closeSession();
        return false;
    }
    // An abort can arrive after the last reply, when curl has already reported success.
    if (d->disconnectPending || d->aborted()) {
        d->setError(ErrorAborted, "Verbindungsaufbau abgebrochen");
        d->closeSession();
        return false;
    }
    // curl skips AUTH silently when the server offers none.
    if (d->useAuth && !d->sawAuthSuccess) {
        // Reached when the transfer succeeded but no 235 was seen. Without a user name curl
        // attempts no login, so that case gets its own text.
        d->setError(ErrorAuth, d->userName.isEmpty()
                                   ? QString("Anmeldung eingeschaltet, aber kein Benutzername angegeben")
                                   : QString("Der Server %1 bietet keine Anmeldung an (AUTH), die Anmeldung "
                                             "ist nicht möglich")
                                         .arg(d->host));
        d->closeSession();
        return false;
    }
    d->connected = true;
    return true;
}

// Returns 1 once the server has taken the message and 0 otherwise. A failed archive copy still
// returns 1 but sets ErrorArchive, so a caller who needs the copy has to look at LastErrorNumber
// too.
int moxSMTP::Send()
{
    if (d->inPerform) {
        d->setError(ErrorTransfer, "Eine Übertragung läuft bereits");
        return 0;
    }
    d->clearError();
    d->abortRequested = false;
    d->runner->clearAbort();
    // The pieces go first, then the storage they may point into.
    d->lastSource.clear();
    d->lastSourceStorage.reset();
    if (!d->connected || !d->handle()) {
        d->setError(ErrorNotConnected, "Keine Verbindung zum Mailserver");
        return 0;
    }

    OutgoingMessage m;
    m.fromName = d->fromName;
    m.fromAddress = d->fromAddress;
    m.organization = d->organization;
    m.mailer = d->mailer;
    m.recipient = d->recipient;
    m.copyTo = d->copyTo;
    m.subject = d->subject;
    m.htmlBody = d->htmlBody;
    m.textBody = d->textBody;
    m.priority = d->priority;
    m.readReceipt = d->readReceipt;
    m.attachments = d->attachments;
    m.zipThresholdKb = d->zipThreshold;
    // The cache belongs to this object and not to the composer, which is new for each message.
    m.encoded = &d->encoded;
    MailComposer composer;
    const QList<QByteArray> source = composer.composePieces(m);
    // Owns bytes the pieces refer to, so it has to live as long as source and upload are used,
    // including the archive copy below.
    const std::shared_ptr<void> storage = composer.storage();
    qint64 sourceSize = 0;
    for (const QByteArray &piece : source)
        sourceSize += piece.size();
    // An empty list is the composer's sign of failure; problem() then tells an unusable attachment
    // from an invalid message.
    if (source.isEmpty()) {
        d->setError(composer.problem() == MailComposer::Problem::Attachment ? ErrorAttachment : ErrorInvalidMessage,
                    composer.errorText());
        return 0;
    }

    CURL *c = d->handle();
    // The envelope takes the addresses as the header has them (trimmed, domain in ASCII).
    const QByteArray from = "<" + composer.envelopeFrom() + ">";
    curl_slist *recipients = curl_slist_append(nullptr, ("<" + composer.envelopeRecipient() + ">").constData());
    if (!composer.envelopeCopyTo().isEmpty())
        recipients = curl_slist_append(recipients, ("<" + composer.envelopeCopyTo() + ">").constData());
    // curl keeps a pointer to the recipient list instead of copying it, so the list is taken off
    // the handle before it is freed. The handle is asked for again because closeSession may have
    // ended it by the time this runs.
    const auto freeRecipients = qScopeGuard([&] {
        if (CURL *h = d->handle()) {
            curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
            curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
        }
        curl_slist_free_all(recipients);
    });
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(sourceSize));
    // Copying the list shares the bytes of the pieces. The positions below must start at zero with
    // it, or readCallback would begin in the middle of the new message.
    d->upload = source;
    d->uploadSize = sourceSize;
    d->piece = 0;
    d->pieceOffset = 0;
    d->offset = 0;
    d->lastPercent = -1;
    d->dataSummarised = false;
    d->lastReply.clear();

    const CURLcode code = d->perform();
    if (code != CURLE_OK || d->aborted()) {
        d->failFromCurl(code, QString());
        if (d->lastErrorNumber == ErrorNone)
            d->setError(ErrorAborted, "Übertragung abgebrochen");
        // The session is spoiled after an abort; the next message connects anew.
        if (d->lastErrorNumber == ErrorAborted || d->disconnectPending) {
            // Only an abort or a requested disconnect closes the session here. After a refusal
            // such as 550 connected stays true, so the next Send can use the same session.
            curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
            d->closeSession();
        }
        // Drops the pieces before the local storage goes out of scope on return.
        d->upload.clear();
        return 0;
    }
    d->upload.clear();
    // Kept only for a message that went out. From here on lastSourceStorage takes over keeping the
    // bytes alive after this method returns.
    d->lastSource = source;
    d->lastSourceStorage = storage;
    if (d->disconnectPending)
        d->closeSession();
    // Emitted before the archive copy is written, so a failure there cannot suppress it.
    emit MessageSent(d->recipient);

    if (!d->archiveFile.isEmpty()) {
        AtomicFile archive(d->archiveFile);
        bool written = archive.open();
        for (const QByteArray &piece : source)
            written = written && archive.write(piece);
        // After a failed open or write, written stays false: no further piece is written and
        // commit() is not called.
        if (!written || !archive.commit()) {
            // The message went out; only its copy is missing.
            d->setError(ErrorArchive, QString("Archivkopie \"%1\" konnte nicht geschrieben werden").arg(d->archiveFile));
            emit LogLine("Archivkopie konnte nicht geschrieben werden: " + d->archiveFile + "\r\n");
        }
    }
    return 1;
}

void moxSMTP::Disconnect()
{
    // curl is still using the handle, so only the wish is recorded. The running Connect or Send
    // closes the session after perform has returned.
    if (d->inPerform) {
        d->abortRequested = true;
        d->disconnectPending = true;
        d->runner->abort();
        return;
    }
    d->closeSession();
}

void moxSMTP::Abort()
{
    // Unlike Disconnect this leaves disconnectPending alone. Without a running transfer it does
    // nothing, so it cannot affect a later Send.
    if (d->inPerform) {
        d->abortRequested = true;
        d->runner->abort();
    }
}

QString moxSMTP::LastErrorText() const { return d->lastErrorText; }
int moxSMTP::LastErrorNumber() const { return d->lastErrorNumber; }
void moxSMTP::setTimeoutSeconds(int seconds) { d->timeoutSeconds = seconds; }
// Joins the pieces into a new array on each call, which costs a full copy of the message with its
// attachments. Send drops the old pieces when it starts, so the result is empty after a message
// that failed.
QByteArray moxSMTP::lastMessageSource() const
{
    QByteArray whole;
    for (const QByteArray &piece : d->lastSource)
        whole += piece;
    return whole;
}
