/*
 * Drives a Python SMTP server from outside and learns what it received from files. start() turns
 * the options into script arguments and takes the port from the script's ready line. The reading
 * methods then look into the messages folder anew at each call; an index is a position in the
 * sorted list that messages() returns. The envelope comes from a JSON file beside the message,
 * while parse() hands the message to a second Python script.
 */
#include "tests/servers/SmtpTestServer.h"

#include "tests/servers/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

SmtpTestServer::SmtpTestServer() = default;
SmtpTestServer::~SmtpTestServer() { stop(); }

bool SmtpTestServer::start(const Options &given)
{
    Options options = given;
    // The clients send a login only over TLS.
    if (!options.user.isEmpty() && !options.certificates && !options.plainLogin)
        options.certificates = TestCertificates::sharedTrusted();
    QDir(m_dir.path()).mkpath("messages");
    QStringList args{QString(TESTSERVERS_SCRIPT_DIR) + "/smtp_server.py", "--outdir", m_dir.path() + "/messages"};
    if (!options.user.isEmpty())
        args << "--user" << options.user << "--password" << options.password;
    if (options.certificates) {
        if (options.otherHostCertificate)
            args << "--cert" << options.certificates->otherHostCertFile() << "--key"
                 << options.certificates->otherHostKeyFile();
        else
            args << "--cert" << options.certificates->certFile() << "--key" << options.certificates->keyFile();
        // implicitTls goes first because starttls is true by default; a test need not switch that
        // off.
        if (options.implicitTls)
            args << "--implicit-tls";
        else if (options.starttls)
            args << "--starttls";
        if (options.refuseStarttls)
            args << "--refuse-starttls";
    }
    if (options.authRequiresTls)
        args << "--auth-requires-tls";
    if (options.port > 0)
        args << "--port" << QString::number(options.port);
    for (const QString &r : options.rejectRecipients)
        args << "--reject" << r;
    for (const QString &m : options.authMechanisms)
        args << "--mechanism" << m;
    // A failed start leaves -1 in m_port, so port() is usable only after start() returned true.
    m_port = m_process.start(ServerProcess::python(), args, m_dir.path() + "/server.log", true);
    return m_port > 0;
}

void SmtpTestServer::stop()
{
    m_process.stop();
}

QStringList SmtpTestServer::messages() const
{
    QDir dir(m_dir.path() + "/messages");
    QStringList out;
    // The order comes from the file names alone, not from file times.
    for (const QString &name : dir.entryList({"*.eml"}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

QByteArray SmtpTestServer::messageBytes(int index) const
{
    const QStringList files = messages();
    if (index < 0 || index >= files.size())
        return {};
    QFile f(files.at(index));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QJsonObject SmtpTestServer::envelope(int index) const
{
    const QStringList files = messages();
    if (index < 0 || index >= files.size())
        return {};
    QString path = files.at(index);
    // Cuts off ".eml", so "a.eml" leads to "a.env" in the same folder.
    path.chop(4);
    QFile f(path + ".env");
    f.open(QIODevice::ReadOnly);
    // Content that is no JSON gives an empty object; mailFrom() is then an empty string and
    // recipients() an empty list.
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString SmtpTestServer::mailFrom(int index) const { return envelope(index).value("mail_from").toString(); }

QStringList SmtpTestServer::recipients(int index) const
{
    QStringList out;
    for (const QJsonValue &v : envelope(index).value("rcpt_tos").toArray())
        out << v.toString();
    return out;
}

QJsonObject SmtpTestServer::parse(int index) const
{
    const QStringList files = messages();
    if (index < 0 || index >= files.size())
        return {};
    return parseFile(files.at(index));
}

QJsonObject SmtpTestServer::parseFile(const QString &path)
{
    QProcess py;
    py.start(ServerProcess::python(), {QString(TESTSERVERS_SCRIPT_DIR) + "/parse_message.py", path});
    // A parser that does not start, takes over 20 seconds or exits with an error gives an empty
    // object.
    if (!py.waitForFinished(20000) || py.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

bool SmtpTestServer::start() { return start(Options{}); }
