/*
 * Runs PHP's built-in web server as a child process, sends it single HTTP requests over a socket
 * and reads back what it left on disk. start() creates the web and mail folders, points sendmail
 * at the capture script and stores the port that request() connects to. Captured messages, the
 * switch for failing mail and the error log are files in the temporary folder, so reading them
 * needs no contact with the process.
 */
#include "tests/servers/PhpTestServer.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

PhpTestServer::PhpTestServer() = default;
PhpTestServer::~PhpTestServer() { stop(); }

bool PhpTestServer::start(const QStringList &iniSettings)
{
    QDir(m_dir.path()).mkpath("www");
    QDir(m_dir.path()).mkpath("mails");
    const QString capture = QString(TESTSERVERS_SCRIPT_DIR) + "/php_capture_mail.sh";
    // -n keeps the machine's php.ini out, so results do not depend on how PHP is set up there.
    QStringList args{"-n",
                     "-d", "display_errors=1",
                     "-d", "error_reporting=E_ALL",
                     "-d", "log_errors=1",
                     "-d", "error_log=" + m_dir.path() + "/php-errors.log",
                     "-d", "sendmail_path=" + capture + " " + mailFolder()};
    for (const QString &setting : iniSettings)
        args << "-d" << setting;
    // The port is free when chosen; another process may take it before php does.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each of the three tries takes a new port and a fresh copy of the arguments, so the -S
        // and -t of a failed try do not pile up.
        const int port = ServerProcess::freePort();
        QStringList withServer = args;
        withServer << "-S" << QString("127.0.0.1:%1").arg(port) << "-t" << documentRoot();
        // A process that cannot be started at all would not fare better on another port, so there
        // is no further try.
        if (m_process.start("/usr/bin/php", withServer, m_dir.path() + "/server.log", false) < 0)
            return false;
        if (ServerProcess::waitForListening(port, 5000)) {
            m_port = port;
            return true;
        }
        m_process.stop();
    }
    QFile log(m_dir.path() + "/server.log");
    log.open(QIODevice::ReadOnly);
    m_error = "php -S hört nicht zu: " + QString::fromUtf8(log.readAll().right(2000));
    return false;
}

void PhpTestServer::stop() { m_process.stop(); }

PhpTestServer::Reply PhpTestServer::request(const QByteArray &method, const QByteArray &target,
                                            const QByteArray &body, const QByteArray &contentType,
                                            const QByteArray &extraHeaders) const
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(m_port));
    Reply reply;
    if (!socket.waitForConnected(5000))
        return reply;
    // With HTTP/1.0 the reply is not chunked and ends when the server closes, so the bytes after
    // the head are the body as it stands.
    QByteArray head = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    // POST and PUT state their length even for an empty body, as "Content-Length: 0".
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // The last CR LF makes the blank line that ends the head.
    head += extraHeaders + "\r\n";
    socket.write(head + body);
    QByteArray raw;
    // Reads until the server closes; bytes still buffered after the close are fetched too. Ten
    // seconds without data end the wait, and what came so far is used.
    while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
        if (!socket.waitForReadyRead(10000) && socket.bytesAvailable() == 0)
            break;
        raw += socket.readAll();
    }
    raw += socket.readAll();
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Without a complete head the reply keeps status 0.
    if (!raw.startsWith("HTTP/") || end < 0)
        return reply;
    reply.headers = raw.left(end);
    reply.body = raw.mid(end + 4);
    // The three characters behind the first blank: "HTTP/1.0 200 OK" gives 200.
    reply.status = raw.mid(raw.indexOf(' ') + 1, 3).toInt();
    return reply;
}

QList<QByteArray> PhpTestServer::mails() const
{
    QList<QByteArray> out;
    const QDir dir(mailFolder());
    // The order comes from the file names alone, so the capture script must name its files in
    // order of arrival.
    for (const QString &name : dir.entryList({"mail-*"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out << f.readAll();
    }
    return out;
}

void PhpTestServer::clearMails() const
{
    const QDir dir(mailFolder());
    for (const QString &name : dir.entryList({"mail-*"}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

void PhpTestServer::setMailFails(bool fails) const
{
    // The capture script finds this flag in the mail folder. Its name does not match "mail-*", so
    // mails() and clearMails() pass it by.
    const QString flag = mailFolder() + "/fail";
    if (fails) {
        QFile f(flag);
        f.open(QIODevice::WriteOnly);
    } else {
        QFile::remove(flag);
    }
}

QByteArray PhpTestServer::errorLog() const
{
    QFile f(m_dir.path() + "/php-errors.log");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
