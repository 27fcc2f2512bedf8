#include "platform/ftp/moxftp10.h"

#include "platform/net/CurlSession.h"
#include "platform/net/CurlSupport.h"

#include <QCoreApplication>

#include <QFile>
#include <map>
#include <memory>

namespace {

// An FTP abort has no number of its own: it is a transfer failure.
constexpr CurlSupport::ErrorNumbers kErrorNumbers{FtpErrorRefused, FtpErrorUnknownHost, FtpErrorTimeout,
                                                  FtpErrorTls,     FtpErrorAuth,        FtpErrorTransfer,
                                                  FtpErrorTransfer, FtpErrorProtocol};

void onDialogue(struct Connection *c, curl_infotype type, const QByteArray &line);

struct Connection {
    // The window's message loop runs while a transfer waits.
    std::unique_ptr<CurlSession> session = std::make_unique<CurlSession>(
        QCoreApplication::instance(), CurlSession::Protocol::Ftp,
        [this](curl_infotype type, const QByteArray &line) { onDialogue(this, type, line); });
    QString host;
    int port = 21;
    bool implicitTls = false;
    int timeoutSeconds = 30;
    QByteArray lastReply;    // last complete server reply
    QByteArray lastRefusal;  // last reply of 400 or more
    QByteArray lastCommand;  // the command word the client sent last
    QByteArray refusedCommand;  // the command lastRefusal answered
    QFile *upload = nullptr;
    CURL *handle() const { return session->handle(); }
};

struct State {
    std::map<int, std::unique_ptr<Connection>> connections;
    // Starts at 1 and only counts up, so 0 can mean failure and the number of a closed session is
    // not handed out again.
    int nextNumber = 1;
    int statusCode = 0;
    QString statusMessage;
    int timeoutSeconds = 30;
};

State &state()
{
    static State s;
    return s;
}

void setStatus(int code, const QString &message)
{
    state().statusCode = code;
    state().statusMessage = message;
}

// Gives 226 for "226 Transfer complete" and 0 for an empty reply or one that does not start with a
// number.
int replyCode(const QByteArray &reply)
{
    bool ok = false;
    const int code = reply.left(3).toInt(&ok);
    return ok ? code : 0;
}

void onDialogue(Connection *c, curl_infotype type, const QByteArray &line)
{
    if (type == CURLINFO_HEADER_OUT) {
        c->lastCommand = line.split(' ').value(0).toUpper();
        return;
    }
    if (type != CURLINFO_HEADER_IN)
        return;
    // "227-..." continues a reply; only final lines count.
    if (line.size() < 4 || line.at(3) == '-')
        return;
    c->lastReply = line;
    const int code = replyCode(line);
    if (code >= 400) {
        c->lastRefusal = line;
        c->refusedCommand = c->lastCommand;
    } else if (code != 221) {
        // A refusal curl got past (EPSV, then PASV; AUTH TLS, then AUTH SSL)
        // is not what a later failure is about. 221 answers QUIT.
        c->lastRefusal.clear();
    }
}

size_t readCallback(char *buffer, size_t size, size_t count, void *user)
{
    auto *c = static_cast<Connection *>(user);
    if (!c->upload)
        return 0;
    const qint64 n = c->upload->read(buffer, static_cast<qint64>(size * count));
    // 0 at the end of the file tells curl the upload is complete; a read error must abort instead,
    // or a cut file would look finished.
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// Claims every byte as handled, because curl treats a smaller count as a write error. Without a
// callback curl would write to standard output.
size_t discardCallback(char *, size_t size, size_t count, void *) { return size * count; }

CURLcode perform(Connection &c, const QByteArray &url)
{
    curl_easy_setopt(c.handle(), CURLOPT_URL, url.constData());
    c.lastRefusal.clear();
    c.refusedCommand.clear();
    c.session->runner().clearAbort();
    return c.session->perform();
}

void failFromCurl(Connection &c, CURLcode code, const QString &what)
{
    const CurlSupport::Failure known = c.session->failure();
    if (known != CurlSupport::Failure::None) {
        // A server that garbled the dialogue or a cancel from outside is not asked for QUIT.
        if (known != CurlSupport::Failure::Busy)
            c.session->markSpoiled();
        const QString text = c.session->failureText(c.host, c.port);
        setStatus(kErrorNumbers.of(known), what.isEmpty() ? text : what + ": " + text);
        return;
    }
    const CurlSupport::Failure failure = CurlSupport::classify(code);
    if (failure == CurlSupport::Failure::Timeout)
        c.session->markSpoiled();
    if (!c.lastRefusal.isEmpty() && replyCode(c.lastRefusal) >= 400 && code != CURLE_USE_SSL_FAILED) {
        setStatus(replyCode(c.lastRefusal), (what.isEmpty() ? QString() : what + ": ") +
                                                QString::fromUtf8(c.lastRefusal.mid(4)).trimmed());
        return;
    }
    const int number = kErrorNumbers.of(failure);
    QString text = code == CURLE_USE_SSL_FAILED
                       ? QString("Der Server %1 bietet keine Verschlüsselung (AUTH TLS) an; Benutzername und "
                                 "Passwort werden nicht unverschlüsselt gesendet")
                             .arg(c.host)
                       : CurlSupport::describe(failure, c.host, c.port);
    if (!what.isEmpty())
        text = what + ": " + text;
    // libcurl's own (English) words stay out of the German message.
    setStatus(number, text);
}

// Asks the server (SIZE) how many bytes of the file it holds; -1 when it cannot say.
curl_off_t remoteSize(Connection &c, const QByteArray &url)
{
    CURL *h = c.handle();
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    const QByteArray lastReply = c.lastReply;
    const CURLcode code = perform(c, url);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    c.lastReply = lastReply;
    curl_off_t size = -1;
    if (code != CURLE_OK || curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return -1;
    return size;
}

// A 226 alone does not prove the file arrived: a data connection that dropped
// can still be answered with it. The upload counts only when the server holds
// every byte (ASCII transfers change line ends, so only binary ones are counted).
bool verifyUploadedSize(Connection &c, const QByteArray &url, qint64 expected, bool ascii, const QString &remotePath)
{
    if (ascii)
        return true;
    const curl_off_t size = remoteSize(c, url);
    if (size == expected)
        return true;
    // Any difference fails, a larger remote file too. With 700 of 1000 bytes there the text names
    // both numbers; -1 gets the text about the missing size.
    setStatus(FtpErrorIncomplete, size < 0 ? QString("Upload von \"%1\": der Server nennt die Größe der Datei "
                                                     "nicht, die Übertragung ist nicht bestätigt")
                                                 .arg(remotePath)
                                           : QString("Upload von \"%1\" unvollständig: %2 von %3 Bytes auf dem "
                                                     "Server")
                                                 .arg(remotePath)
                                                 .arg(qint64(size))
                                                 .arg(expected));
    return false;
}

void setSuccess(const Connection &c)
{
    if (c.lastReply.isEmpty())
        setStatus(0, "OK");
    else
        setStatus(replyCode(c.lastReply), QString::fromUtf8(c.lastReply.mid(4)).trimmed());
}

}

int FTPConnect(const QString &host, const QString &user, const QString &password, int port)
{
    auto c = std::make_unique<Connection>();
    c->host = host.trimmed();
    c->port = port;
    // Port 990 is TLS from the first byte; elsewhere AUTH TLS whenever offered,
    // and required for a login: only an anonymous one may go in plain.
    c->implicitTls = port == 990;
    const QByteArray url = CurlSupport::buildUrl(c->implicitTls ? "ftps" : "ftp", c->host, port);
    if (url.isEmpty()) {
        setStatus(FtpErrorBadInput, port < 1 || port > 65535 ? QString("Ungültiger Port %1").arg(port)
                                                             : QString("Ungültiger Servername \"%1\"").arg(host));
        return 0;
    }
    if (CurlSupport::hasControlCharacter(user) || CurlSupport::hasControlCharacter(password)) {
        setStatus(FtpErrorBadInput, "Benutzername oder Passwort enthält ungültige Steuerzeichen");
        return 0;
    }
    CURL *h = c->session->open(state().timeoutSeconds);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    const bool anonymous = user.isEmpty() || user.compare("anonymous", Qt::CaseInsensitive) == 0;
    curl_easy_setopt(h, CURLOPT_USE_SSL, c->implicitTls || !anonymous ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    c->timeoutSeconds = state().timeoutSeconds;
    // Credentials only through USER/PASS, never inside the URL.
    curl_easy_setopt(h, CURLOPT_USERNAME, user.isEmpty() ? "anonymous" : user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discardCallback);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(h, CURLOPT_READDATA, c.get());
    // Log in without a transfer.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    const CURLcode code = perform(*c, url);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    if (code != CURLE_OK) {
        failFromCurl(*c, code, QString());
        return 0;
    }
    setSuccess(*c);
    const int number = state().nextNumber++;
    state().connections[number] = std::move(c);
    return number;
}

int FTPFileUpload(int connection, qintptr, const QString &, const QString &remotePath, const QString &localPath,
                  int mode)
{
    const auto it = state().connections.find(connection);
    if (it == state().connections.end()) {
        setStatus(FtpErrorNoConnection, "Keine FTP-Verbindung");
        return 0;
    }
    Connection &c = *it->second;
    if (remotePath.isEmpty() || remotePath.endsWith('/') || CurlSupport::hasControlCharacter(remotePath)) {
        setStatus(FtpErrorBadInput, QString("Ungültiger Zielpfad \"%1\"").arg(remotePath));
        return 0;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        setStatus(FtpErrorLocalFile, QString("Datei \"%1\" kann nicht gelesen werden").arg(localPath));
        return 0;
    }
    const QByteArray url = CurlSupport::buildUrl(c.implicitTls ? "ftps" : "ftp", c.host, c.port, remotePath,
                                                 remotePath.startsWith('/'));
    if (url.isEmpty()) {
        setStatus(FtpErrorBadInput, QString("Ungültiger Zielpfad \"%1\"").arg(remotePath));
        return 0;
    }
    CURL *h = c.handle();
    const bool ascii = (mode & 3) == FtpModeAscii;
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_FTPPORT, (mode & FtpModeActive) ? "-" : nullptr);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    c.upload = &file;
    const CURLcode code = perform(c, url);
    c.upload = nullptr;
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    if (code != CURLE_OK) {
        failFromCurl(c, code, QString("Upload von \"%1\" fehlgeschlagen").arg(remotePath));
        return 0;
    }
    const QByteArray reply = c.lastReply;
    if (!verifyUploadedSize(c, url, file.size(), ascii, remotePath))
        return 0;
    c.lastReply = reply;
    setSuccess(c);
    return 1;
}

namespace {

Connection *openConnection(int connection)
{
    const auto it = state().connections.find(connection);
    if (it == state().connections.end()) {
        setStatus(FtpErrorNoConnection, "Keine FTP-Verbindung");
        return nullptr;
    }
    return it->second.get();
}

bool validPath(const QString &path)
{
    // A line break would start a command of its own.
    if (path.isEmpty() || path.endsWith('/') || CurlSupport::hasControlCharacter(path)) {
        setStatus(FtpErrorBadInput, QString("Ungültiger Pfad \"%1\"").arg(path));
        return false;
    }
    return true;
}

// Sends the commands on the control connection, without a transfer.
CURLcode runCommands(Connection &c, const QList<QByteArray> &lines)
{
    curl_slist *commands = nullptr;
    for (const QByteArray &line : lines)
        commands = curl_slist_append(commands, line.constData());
    CURL *h = c.handle();
    curl_easy_setopt(h, CURLOPT_QUOTE, commands);
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    const CURLcode code = perform(c, CurlSupport::buildUrl(c.implicitTls ? "ftps" : "ftp", c.host, c.port));
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    return code;
}

QByteArray fileUrl(const Connection &c, const QString &path)
{
    return CurlSupport::buildUrl(c.implicitTls ? "ftps" : "ftp", c.host, c.port, path, path.startsWith('/'));
}

}  // namespace

int FTPFileRename(int connection, const QString &from, const QString &to)
{
    Connection *found = openConnection(connection);
    if (!found)
        return 0;
    Connection &c = *found;
    if (!validPath(from) || !validPath(to))
        return 0;
    const QByteArray rnfr = "RNFR " + from.toUtf8();
    const QByteArray rnto = "RNTO " + to.toUtf8();
    CURLcode code = runCommands(c, {rnfr, rnto});
    if (code == CURLE_OK) {
        setSuccess(c);
        return 1;
    }
    // Many servers refuse to rename onto a name that exists: then the old file
    // goes first and the rename is tried once more.
    const bool rntoRefused = c.session->failure() == CurlSupport::Failure::None && c.refusedCommand == "RNTO" &&
                             replyCode(c.lastRefusal) >= 500;
    if (!rntoRefused || remoteSize(c, fileUrl(c, to)) < 0) {
        failFromCurl(c, code, QString("Umbenennen von \"%1\" in \"%2\" fehlgeschlagen").arg(from, to));
        return 0;
    }
    code = runCommands(c, {"DELE " + to.toUtf8()});
    if (code != CURLE_OK) {
        failFromCurl(c, code, QString("Die alte Datei \"%1\" kann nicht ersetzt werden, Löschen fehlgeschlagen").arg(to));
        return 0;
    }
    code = runCommands(c, {rnfr, rnto});
    if (code != CURLE_OK) {
        failFromCurl(c, code, QString("Alte Datei \"%1\" gelöscht, aber Umbenennen von \"%2\" fehlgeschlagen")
                                  .arg(to, from));
        return 0;
    }
    setSuccess(c);
    return 1;
}

int FTPFileDelete(int connection, const QString &path)
{
    Connection *found = openConnection(connection);
    if (!found)
        return 0;
    Connection &c = *found;
    if (!validPath(path))
        return 0;
    const CURLcode code = runCommands(c, {"DELE " + path.toUtf8()});
    if (code != CURLE_OK) {
        failFromCurl(c, code, QString("Löschen von \"%1\" fehlgeschlagen").arg(path));
        return 0;
    }
    setSuccess(c);
    return 1;
}

int FTPQuit(int connection)
{
    const auto it = state().connections.find(connection);
    if (it == state().connections.end()) {
        setStatus(FtpErrorNoConnection, "Keine FTP-Verbindung");
        return 0;
    }
    // Says QUIT while the window goes on.
    it->second->session->close();
    state().connections.erase(it);
    setStatus(0, "OK");
    return 1;
}

int FTPStatusCode() { return state().statusCode; }
QString FTPStatusMsg() { return state().statusMessage; }
void FTPSetTimeout(int seconds) { state().timeoutSeconds = seconds; }
