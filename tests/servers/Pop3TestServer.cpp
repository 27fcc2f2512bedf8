/*
 * Runs a private Dovecot inside a temporary folder: start() writes a password file and a
 * configuration there, launches the server in the foreground and returns once the port has
 * answered and the process is found still running. Messages are plain files in one maildir, so
 * addMessage() and mailboxFiles() work on the disk without speaking POP3. The maildir path
 * contains the user name in m_options, so messages added before start() tie the later start to
 * that same name. When the tests run as root, the mail tree is handed to an unprivileged uid after
 * each change made here.
 */
#include "tests/servers/Pop3TestServer.h"

#include "tests/servers/TestCertificates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QFileInfo>
#include <pwd.h>
#include <grp.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;

void chownTree(const QString &path, uid_t uid, gid_t gid)
{
    ::chown(QFile::encodeName(path).constData(), uid, gid);
    QDir dir(path);
    // Hidden brings in names that begin with a dot; NoDotAndDotDot keeps the recursion out of the
    // folder itself and its parent.
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isDir())
            chownTree(fi.filePath(), uid, gid);
        else
            ::chown(QFile::encodeName(fi.filePath()).constData(), uid, gid);
    }
}
}

Pop3TestServer::Pop3TestServer()
{
    // Dovecot's unprivileged processes must reach their sockets in here.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
}

Pop3TestServer::~Pop3TestServer() { stop(); }

QString Pop3TestServer::maildir() const { return m_dir.path() + "/mail/" + m_options.user + "/Maildir"; }

QString Pop3TestServer::addMessage(const QByteArray &message)
{
    QDir().mkpath(maildir() + "/new");
    QDir().mkpath(maildir() + "/cur");
    QDir().mkpath(maildir() + "/tmp");
    // Maildir names sort by time; the counter keeps the order of adding.
    ++m_added;
    // The first message becomes 1700000000.M1P1.test, the second 1700000001.M2P1.test. The leading
    // numbers differ, so sorting by name gives the order of adding even past the ninth message.
    const QString name = QString("%1.M%2P1.test").arg(1700000000 + m_added - 1).arg(m_added);
    QFile f(maildir() + "/tmp/" + name);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(message);
        f.close();
        // Written and closed under tmp, then renamed into new, so a server that is already running
        // never finds a half-written message.
        QFile::rename(maildir() + "/tmp/" + name, maildir() + "/new/" + name);
    }
    fixOwnership();
    return name;
}

void Pop3TestServer::fixOwnership() const
{
    // Only root can give files away. An ordinary user's Dovecot runs under that same user, who
    // already owns them.
    if (::geteuid() == 0)
        chownTree(m_dir.path() + "/mail", kNobody, kNobody);
}

QStringList Pop3TestServer::mailboxFiles() const
{
    QStringList out;
    // A message that Dovecot has moved from new to cur still counts. Names are sorted within each
    // folder, with those of new first.
    for (const char *sub : {"/new", "/cur"}) {
        QDir dir(maildir() + sub);
        for (const QString &n : dir.entryList(QDir::Files, QDir::Name))
            out << dir.filePath(n);
    }
    return out;
}

bool Pop3TestServer::start(const Options &given)
{
    Options options = given;
    if (!options.certificates && !options.plainLogin)
        options.certificates = TestCertificates::sharedTrusted();
    const Options previous = m_options;
    m_options = options;
    // The earlier messages lie below the old user's name; the new user would be served an empty
    // mailbox.
    if (previous.user != options.user && m_added > 0) {
        m_error = "Nachrichten vor dem Start mit einem anderen Benutzer angelegt";
        return false;
    }
    QDir().mkpath(maildir() + "/new");
    QDir().mkpath(maildir() + "/cur");
    QDir().mkpath(maildir() + "/tmp");
    const QString d = m_dir.path();
    QDir().mkpath(d + "/base");
    QDir().mkpath(d + "/state");

    const bool root = ::geteuid() == 0;
    QString runUser, runGroup;
    uid_t mailUid = kNobody;
    gid_t mailGid = kNobody;
    if (root) {
        runUser = "nobody";
        // The group with this id is called nogroup on some systems and nobody on others, so its
        // name is looked up.
        const struct group *g = ::getgrgid(kNobody);
        runGroup = g ? QString::fromLocal8Bit(g->gr_name) : "nogroup";
    } else {
        const struct passwd *pw = ::getpwuid(::geteuid());
        const struct group *g = ::getgrgid(::getegid());
        runUser = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
        runGroup = g ? QString::fromLocal8Bit(g->gr_name) : QString();
        mailUid = ::geteuid();
        mailGid = ::getegid();
    }
    fixOwnership();

    QFile passwd(d + "/passwd");
    passwd.open(QIODevice::WriteOnly);
    passwd.write((options.user + ":{PLAIN}" + options.password + "\n").toUtf8());
    passwd.close();
    // Readable for others because Dovecot's auth process does not run as root.
    QFile::setPermissions(passwd.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                 QFile::ReadOther);

    m_port = options.port > 0 ? options.port : ServerProcess::freePort();
    QString conf;
    conf += "protocols = pop3\n";
    conf += "listen = 127.0.0.1\n";
    conf += "base_dir = " + d + "/base\n";
    conf += "state_dir = " + d + "/state\n";
    conf += "instance_name = orvane-test-" + QString::number(m_port) + "\n";
    conf += "log_path = " + d + "/dovecot.log\n";
    conf += "disable_plaintext_auth = no\n";
    conf += "auth_mechanisms = plain login\n";
    // Failed logins are answered at once and never slow the next one down.
    conf += "auth_failure_delay = 0\n";
    conf += "login_trusted_networks = 127.0.0.0/8\n";
    conf += "default_internal_user = " + runUser + "\n";
    conf += "default_internal_group = " + runGroup + "\n";
    conf += "default_login_user = " + runUser + "\n";
    conf += "mail_location = maildir:" + d + "/mail/%u/Maildir\n";
    // Dovecot refuses mail users whose uid is below this limit; 0 admits whatever uid the test
    // runs under.
    conf += "first_valid_uid = 0\n";
    if (options.certificates) {
        conf += "ssl = yes\n";
        // The "<" makes Dovecot take the contents of the file as the value, not its path.
        conf += "ssl_cert = <" + options.certificates->certFile() + "\n";
        conf += "ssl_key = <" + options.certificates->keyFile() + "\n";
    } else {
        conf += "ssl = no\n";
    }
    conf += "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " + d + "/passwd\n}\n";
    // arg() fills in %1 to %3 only; %u stays for Dovecot, which puts the login name there. The
    // result must match maildir().
    conf += QString("userdb {\n  driver = static\n  args = uid=%1 gid=%2 home=%3/mail/%u\n}\n")
                .arg(mailUid)
                .arg(mailGid)
                .arg(d);
    const bool implicitTls = options.certificates && options.implicitTls;
    // Port 0 switches a listener off. With m_port 4000 and implicit TLS, pop3 gets 0 and pop3s
    // 4000; otherwise it is the other way round. Naming both keeps Dovecot off its standard ports.
    // The empty chroot is needed because an ordinary user may not call chroot.
    conf += QString("service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    address = 127.0.0.1\n"
                    "    port = %1\n  }\n  inet_listener pop3s {\n    address = 127.0.0.1\n    port = %2\n"
                    "    ssl = yes\n  }\n}\n")
                .arg(implicitTls ? 0 : m_port)
                .arg(implicitTls ? m_port : 0);
    conf += "service imap-login {\n  chroot =\n}\n";
    conf += "service anvil {\n  chroot =\n}\n";
    // The auth worker runs as root by default, which an ordinary user's Dovecot cannot do.
    if (!root)
        conf += "service auth {\n  user = $default_internal_user\n}\nservice auth-worker {\n  user = "
                "$default_internal_user\n}\n";
    QFile cf(d + "/dovecot.conf");
    cf.open(QIODevice::WriteOnly);
    cf.write(conf.toUtf8());
    cf.close();

    // -F keeps Dovecot in the foreground, so it stays the child process that stop() ends. It
    // prints no READY line, hence the false.
    if (m_process.start("/usr/sbin/dovecot", {"-F", "-c", d + "/dovecot.conf"}, d + "/stderr.log", false) < 0) {
        m_error = m_process.errorText();
        return false;
    }
    // A TLS port says nothing before the handshake; then it is enough that it accepts.
    if (!(implicitTls ? ServerProcess::waitForListening(m_port, 5000) : ServerProcess::waitForGreeting(m_port, 5000))) {
        QFile log(d + "/dovecot.log");
        log.open(QIODevice::ReadOnly);
        QFile err(d + "/stderr.log");
        err.open(QIODevice::ReadOnly);
        m_error = "Dovecot meldet sich nicht: " + QString::fromUtf8(log.readAll().right(2000)) +
                  QString::fromUtf8(err.readAll().right(2000));
        m_process.stop();
        return false;
    }
    // The port may answer for another run's server (a fixed port such as 995):
    // ours has bound it once it says it is starting up, and is still running.
    QElapsedTimer clock;
    clock.start();
    QFile log(d + "/dovecot.log");
    // Also ends when the process dies, for instance because the port was taken; the check after
    // the loop reports that.
    while (m_process.isRunning() && clock.elapsed() < 5000) {
        if (log.open(QIODevice::ReadOnly)) {
            const bool up = log.readAll().contains("starting up");
            log.close();
            if (up)
                break;
        }
        QThread::msleep(20);
    }
    if (!m_process.isRunning()) {
        log.open(QIODevice::ReadOnly);
        m_error = "Dovecot hat den Port nicht bekommen: " + QString::fromUtf8(log.readAll().right(2000));
        return false;
    }
    return true;
}

// Ends the process only. The maildir stays until the object goes away, so mailboxFiles() still
// works afterwards.
void Pop3TestServer::stop() { m_process.stop(); }

bool Pop3TestServer::start() { return start(Options{}); }
