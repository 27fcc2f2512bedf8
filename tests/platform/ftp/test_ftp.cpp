// The FTP routines against a real FTP server (pyftpdlib) on 127.0.0.1.
#include "common/Settings.h"
#include "platform/ftp/moxftp10.h"
#include "tests/servers/FaultPeer.h"
#include "tests/servers/FtpTestServer.h"
#include "tests/servers/ServerProcess.h"
#include "tests/servers/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <gtest/gtest.h>

// Runs the FTP upload routines against a local server started for each test and compares the
// call's result, the status code and message, and what the server stored or logged. A test starts
// its server, connects, passes the returned connection number to its uploads and quits with it.
// FTPStatusCode and FTPStatusMsg take no connection and describe the latest call, so they are read
// right after it. PrintTo lets googletest show a QString as readable text when a check fails.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The set the server fixtures use by default, so one CA file trusts them all.
const TestCertificates &certificates() { return TestCertificates::shared(); }

// An unreadable file yields a marker instead of an empty array, so a missing upload can't pass for
// an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certificates().ok()) << certificates().errorText().toStdString();
        // The client trusts the server's certificate only through this setting. One test swaps the
        // CA file, so it is set anew each time.
        Settings::set("TLS", "CAFile", certificates().caFile());
        // The timeout belongs to no connection, so the shorter one used by a single test is put
        // back here for the next.
        FTPSetTimeout(5);
    }

    // With login, a user logs in over AUTH TLS; otherwise anonymously in plain.
    void startServer(bool login = false)
    {
        FtpTestServer::Options options;
        options.login = login;
        if (login)
            options.certificates = &certificates();
        ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
        // Creates the folders the uploads aim at; an upload into a missing folder is expected to
        // fail.
        QDir().mkpath(server.root() + "/html/verzeichnis");
    }

    // Writes the bytes without text mode, so line ends stay as given. The file is closed when the
    // function returns, before an upload reads it.
    QString local(const QString &name, const QByteArray &bytes)
    {
        const QString path = env.file("scripts/" + name);
        QDir().mkpath(env.file("scripts"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    TestEnvironment env;
    FtpTestServer server;
};

// Mixes CRLF, a lone LF, UTF-8, a NUL and the byte 0xFF, so that any text conversion or C string
// handling on the way would change the content.
const char kScriptText[] = "<?php\r\n// Grüße\r\necho \"ok\";\r\n\0\xff\r\nEnde\n";
// The length comes from the array, less its closing NUL; measuring the string would stop at the
// NUL inside it.
const QByteArray kScript(kScriptText, sizeof kScriptText - 1);

// The TYPE and the data-connection command the server saw last.
QByteArray lastCommand(const QString &logFile, const QByteArray &prefix)
{
    QFile log(logFile);
    log.open(QIODevice::ReadOnly);
    QByteArray found;
    // Runs through the whole log and keeps overwriting the match, because the log grows with each
    // upload and only the latest entry counts.
    for (const QByteArray &line : log.readAll().split('\n')) {
        // "<- " marks what the client sent. Skipping these three characters turns "<- TYPE I" into
        // "TYPE I"; without a match the result stays empty.
        const qsizetype at = line.indexOf("<- " + prefix);
        if (at >= 0)
            found = line.mid(at + 3).trimmed();
    }
    return found;
}

TEST_F(FtpTest, UploadsInEveryModeToTheGivenPath)
{
    startServer();
    struct Case {
        const char *name;
        int mode;
        // The path as given to the upload, next to where the file must land below the server's
        // root. A relative path starts at the login folder, here the root itself, and a forgotten
        // slash is not repaired: it becomes part of the file name.
        QString remote;
        QString stored;
        QByteArray type;
        QByteArray dataCommand;
    } cases[] = {
        {"binary, passive, absolute", FtpModeBinary, "/html/verzeichnis/sendescript.php",
         "html/verzeichnis/sendescript.php", "TYPE I", "EPSV"},
        {"binary, active", FtpModeBinary | FtpModeActive, "/html/aktiv.php", "html/aktiv.php", "TYPE I", "EPRT"},
        {"binary, relative to the login folder", FtpModeBinary, "index.html", "index.html", "TYPE I", "EPSV"},
        {"folder typed without its slash", FtpModeBinary, "/html/verzeichnissendescript.php",
         "html/verzeichnissendescript.php", "TYPE I", "EPSV"},
        {"blank and umlaut in the name", FtpModeBinary, "/html/Über uns #1.html", "html/Über uns #1.html", "TYPE I",
         "EPSV"},
        {"ASCII, passive", FtpModeAscii, "/html/text.php", "html/text.php", "TYPE A", "EPSV"},
        {"ASCII, active", FtpModeAscii | FtpModeActive, "/html/text2.php", "html/text2.php", "TYPE A", "EPRT"},
    };
    const QString file = local("sendescript.php", kScript);
    const int connection = FTPConnect("127.0.0.1", server.user(), server.password(), server.port());
    ASSERT_GE(connection, 1) << FTPStatusCode() << " " << FTPStatusMsg().toStdString();
    // All cases share one connection, so a transfer type or active mode left over from one upload
    // would show up in the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(FTPFileUpload(connection, 4711, "127.0.0.1", c.remote, file, c.mode), 0)
            << FTPStatusCode() << " " << FTPStatusMsg().toStdString();
        // 226 is the server's reply that the transfer is complete.
        EXPECT_EQ(FTPStatusCode(), 226);
        // This server stores ASCII uploads unchanged on Linux, so bytes match in every mode.
        EXPECT_EQ(readAll(server.root() + "/" + c.stored), kScript);
        EXPECT_EQ(lastCommand(server.logFile(), "TYPE"), c.type);
        // "EP" finds both EPSV for passive and EPRT for active mode. Only the start is compared
        // because EPRT carries an address and port.
        EXPECT_TRUE(lastCommand(server.logFile(), "EP").startsWith(c.dataCommand));
    }
    EXPECT_EQ(FTPQuit(connection), 1);
    // After quitting the number is spent.
    EXPECT_EQ(FTPFileUpload(connection, 0, "", "/html/x.php", file, 2), 0);
    EXPECT_EQ(FTPStatusCode(), FtpErrorNoConnection);
}

TEST_F(FtpTest, ConnectFailuresGiveNoConnection)
{
    startServer(true);
    // A listener that never greets: the connect must time out, not hang.
    QTcpServer silent;
    // Port 0 lets the system pick a free one. The system completes the TCP connection by itself,
    // so the client gets through and then waits for a greeting that never comes.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Shortens the wait for the silent listener, which runs to the full timeout.
    FTPSetTimeout(2);
    struct Case {
        const char *name;
        QString host;
        QString user;
        QString password;
        int port;
        // 530 is the server's own refusal of the login; the FtpError values name failures without
        // such a reply. The line break in the last user name would start a second FTP command, so
        // it counts as bad input.
        int expectedCode;
    } cases[] = {
        {"server never greets", "127.0.0.1", server.user(), server.password(), silent.serverPort(), FtpErrorTimeout},
        {"bad password", "127.0.0.1", server.user(), "falsch", server.port(), 530},
        {"unknown user", "127.0.0.1", "niemand", server.password(), server.port(), 530},
        {"port refused", "127.0.0.1", server.user(), server.password(), ServerProcess::freePort(), FtpErrorRefused},
        {"unknown host", "ftp.invalid", server.user(), server.password(), 21, FtpErrorUnknownHost},
        {"empty host", "", server.user(), server.password(), 21, FtpErrorBadInput},
        {"port zero (empty box)", "127.0.0.1", server.user(), server.password(), 0, FtpErrorBadInput},
        {"user with a command", "127.0.0.1", "webmaster\r\nDELE x", server.password(), server.port(), FtpErrorBadInput},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(FTPConnect(c.host, c.user, c.password, c.port), 1);
        EXPECT_EQ(FTPStatusCode(), c.expectedCode) << FTPStatusMsg().toStdString();
        EXPECT_FALSE(FTPStatusMsg().isEmpty());
        // The password must not leak into a message the user sees. The check needs a non-empty
        // password, since every string contains the empty one.
        EXPECT_FALSE(FTPStatusMsg().contains(server.password()));
        // libcurl's own English words stay out of the message.
        EXPECT_FALSE(FTPStatusMsg().contains("Failed") || FTPStatusMsg().contains("after ")) << FTPStatusMsg().toStdString();
    }
}

TEST_F(FtpTest, ALoginIsNeverSentWithoutTls)
{
    // The server takes a login but offers no AUTH TLS: refused before PASS.
    FtpTestServer::Options options;
    options.login = true;
    options.certificates = nullptr;
    // The server would accept the password in plain, so the refusal has to come from the client.
    options.plainLogin = true;
    ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
    EXPECT_LT(FTPConnect("127.0.0.1", server.user(), server.password(), server.port()), 1);
    EXPECT_EQ(FTPStatusCode(), FtpErrorTls) << FTPStatusMsg().toStdString();
    EXPECT_TRUE(FTPStatusMsg().contains("unverschlüsselt")) << FTPStatusMsg().toStdString();
    QFile log(server.logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Read before the anonymous connection below, which sends a USER of its own and would spoil
    // the check.
    const QByteArray dialogue = log.readAll();
    // Not even the user name may have been sent, so the client must give up before the login
    // starts.
    EXPECT_FALSE(dialogue.contains("<- USER ")) << dialogue.constData();
    EXPECT_FALSE(dialogue.contains("<- PASS ")) << dialogue.constData();
    // Without a login, plain stays allowed.
    const int connection = FTPConnect("127.0.0.1", "", "", server.port());
    EXPECT_GE(connection, 1) << FTPStatusMsg().toStdString();
    FTPQuit(connection);
}

TEST_F(FtpTest, AnUploadCountsOnlyWhenTheServerHoldsEveryByte)
{
    // The server answers 226 but keeps only the first 100 bytes.
    FtpTestServer::Options options;
    // Makes the server's success reply untrue, so the upload may not rely on that reply alone.
    options.truncateUploads = 100;
    ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
    QDir().mkpath(server.root() + "/html");
    const QString file = local("sendescript.php", QByteArray(1339, 'x'));
    const int connection = FTPConnect("127.0.0.1", server.user(), server.password(), server.port());
    ASSERT_GE(connection, 1) << FTPStatusMsg().toStdString();
    EXPECT_EQ(FTPFileUpload(connection, 0, "127.0.0.1", "/html/sendescript.php", file, FtpModeBinary), 0);
    EXPECT_EQ(FTPStatusCode(), FtpErrorIncomplete) << FTPStatusMsg().toStdString();
    // The message names the bytes stored and the bytes sent: 100 of the 1339 written to the local
    // file.
    EXPECT_TRUE(FTPStatusMsg().contains("100 von 1339")) << FTPStatusMsg().toStdString();
    FTPQuit(connection);
}

TEST_F(FtpTest, FailedUploadsCreateNothing)
{
    startServer();
    const QString file = local("index.html", "<html></html>");
    const int connection = FTPConnect("127.0.0.1", server.user(), server.password(), server.port());
    ASSERT_GE(connection, 1) << FTPStatusMsg().toStdString();
    struct Case {
        const char *name;
        QString remote;
        QString localPath;
        // The missing folder is left to the server, whose wording and exact code may vary. The
        // other cases fail on the client's side with a fixed code.
        int expectedCode;  // 0 = any server refusal
    } cases[] = {
        {"missing folder", "/gibtsnicht/index.html", file, 0},
        {"missing local file", "/html/index.html", env.file("scripts/fehlt.php"), FtpErrorLocalFile},
        {"path with a command", "/html/a.php\r\nDELE html", file, FtpErrorBadInput},
        {"folder only", "/html/", file, FtpErrorBadInput},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FTPFileUpload(connection, 0, "127.0.0.1", c.remote, c.localPath, 2), 0);
        // FTP refusals are 4xx for temporary and 5xx for permanent failures, so 400 is the lower
        // limit.
        if (c.expectedCode)
            EXPECT_EQ(FTPStatusCode(), c.expectedCode) << FTPStatusMsg().toStdString();
        else
            EXPECT_GE(FTPStatusCode(), 400) << FTPStatusMsg().toStdString();
        EXPECT_FALSE(FTPStatusMsg().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/gibtsnicht"));
    // Has to come before the good upload below, which creates this very file.
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/html/index.html"));
    // The connection survives a failed upload.
    EXPECT_NE(FTPFileUpload(connection, 0, "127.0.0.1", "/html/index.html", file, 2), 0) << FTPStatusMsg().toStdString();
    FTPQuit(connection);
    EXPECT_EQ(readAll(server.root() + "/html/index.html"), "<html></html>");
}

TEST_F(FtpTest, AuthTlsIsUsedAndTheCertificateChecked)
{
    // Login over TLS; the test server cannot carry TLS data connections
    // (see ftp_server.py), so no file goes over this one.
    startServer(true);
    const int connection = FTPConnect("127.0.0.1", server.user(), server.password(), server.port());
    ASSERT_GE(connection, 1) << FTPStatusCode() << " " << FTPStatusMsg().toStdString();
    // 257 answers a request for the current folder, so the login has already succeeded at this
    // point.
    EXPECT_EQ(FTPStatusCode(), 257);
    FTPQuit(connection);
    QFile log(server.logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray dialogue = log.readAll();
    EXPECT_TRUE(dialogue.contains("<- AUTH ")) << dialogue.constData();
    // 234 is the server's consent to AUTH; the request alone would not show that TLS was agreed.
    EXPECT_TRUE(dialogue.contains("234 ")) << dialogue.constData();

    // The server and login stay the same and only the trusted CA changes, so the failure can only
    // come from the certificate check. It also shows that the setting is read for each new
    // connection.
    Settings::set("TLS", "CAFile", certificates().otherCaFile());
    EXPECT_LT(FTPConnect("127.0.0.1", server.user(), server.password(), server.port()), 1);
    EXPECT_EQ(FTPStatusCode(), FtpErrorTls) << FTPStatusMsg().toStdString();
}


TEST_F(FtpTest, DeadDataConnectionIsReportedAsSuch)
{
    // The server refuses EPSV (curl falls back to PASV) and then names a port
    // where nothing listens: the failure is the data connection, not the
    // refusal the fallback already answered.
    FtpTestServer::Options options;
    options.deadPassive = true;
    ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
    QDir().mkpath(server.root() + "/html");
    const QString file = local("index.html", "<html></html>");
    const int connection = FTPConnect("127.0.0.1", server.user(), server.password(), server.port());
    ASSERT_GE(connection, 1) << FTPStatusMsg().toStdString();
    EXPECT_EQ(FTPFileUpload(connection, 0, "127.0.0.1", "/html/index.html", file, FtpModeBinary), 0);
    // The same code as for a refused control connection, here for the data port.
    EXPECT_EQ(FTPStatusCode(), FtpErrorRefused) << FTPStatusMsg().toStdString();
    EXPECT_FALSE(FTPStatusMsg().contains("EPSV")) << FTPStatusMsg().toStdString();
    FTPQuit(connection);
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/html/index.html"));
}

}

TEST_F(FtpTest, RenameReplacesAnExistingFileAlsoWhereTheServerRefusesThat)
{
    // Servers that refuse RNTO onto an existing name get DELE and the rename once more.
    for (const bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "refusing server" : "overwriting server");
        FtpTestServer ftp;
        FtpTestServer::Options options;
        options.refuseRenameOver = refusing;
        ASSERT_TRUE(ftp.start(options)) << ftp.errorText().toStdString();
        const QString html = ftp.root() + "/html";
        QDir().mkpath(html);
        const QString file = local("sendescript.php", "<?php neu ?>");
        const int connection = FTPConnect("127.0.0.1", QString(), QString(), ftp.port());
        ASSERT_GE(connection, 1) << FTPStatusMsg().toStdString();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);  // the second round replaces the first one's file
            ASSERT_EQ(FTPFileUpload(connection, 0, "", "/html/sendescript.php.part", file, FtpModeBinary), 1);
            EXPECT_EQ(FTPFileRename(connection, "/html/sendescript.php.part", "/html/sendescript.php"), 1)
                << FTPStatusMsg().toStdString();
            EXPECT_EQ(QDir(html).entryList(QDir::Files), QStringList{"sendescript.php"});
            EXPECT_EQ(readAll(html + "/sendescript.php"), "<?php neu ?>");
        }
        // A source that is not there is no reason to delete the target.
        EXPECT_EQ(FTPFileRename(connection, "/html/fehlt.part", "/html/sendescript.php"), 0);
        EXPECT_EQ(FTPStatusCode(), 550);
        EXPECT_TRUE(FTPStatusMsg().startsWith("Umbenennen von \"/html/fehlt.part\" in \"/html/sendescript.php\" "
                                              "fehlgeschlagen: "))
            << FTPStatusMsg().toStdString();
        EXPECT_TRUE(QFile::exists(html + "/sendescript.php"));
        FTPQuit(connection);
        EXPECT_EQ(readAll(ftp.logFile()).count("DELE"), refusing ? 1 : 0);
    }
}

TEST_F(FtpTest, ARenameThatStillFailsSaysWhichStepFailed)
{
    // A folder in the way is no file to delete: the rename just fails.
    FtpTestServer::Options options;
    options.refuseRenameOver = true;
    ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
    const QString html = server.root() + "/html";
    QDir().mkpath(html + "/ordner");
    const QString file = local("index.html", "<html>neu</html>");
    int connection = FTPConnect("127.0.0.1", QString(), QString(), server.port());
    ASSERT_GE(connection, 1) << FTPStatusMsg().toStdString();
    ASSERT_EQ(FTPFileUpload(connection, 0, "", "/html/index.html.part", file, FtpModeBinary), 1);
    EXPECT_EQ(FTPFileRename(connection, "/html/index.html.part", "/html/ordner"), 0);
    EXPECT_TRUE(FTPStatusMsg().startsWith("Umbenennen von \"/html/index.html.part\" in \"/html/ordner\" "
                                          "fehlgeschlagen: "))
        << FTPStatusMsg().toStdString();
    EXPECT_TRUE(QFileInfo(html + "/ordner").isDir());
    // The left-over temporary file can be deleted.
    EXPECT_EQ(FTPFileDelete(connection, "/html/index.html.part"), 1) << FTPStatusMsg().toStdString();
    EXPECT_FALSE(QFile::exists(html + "/index.html.part"));
    EXPECT_EQ(FTPFileDelete(connection, "/html/a\r\nRMD html"), 0);
    EXPECT_EQ(FTPStatusCode(), FtpErrorBadInput);
    FTPQuit(connection);
    EXPECT_FALSE(readAll(server.logFile()).contains("DELE /html/ordner"));

    // A server that neither renames onto the old file nor deletes it.
    FaultPeer peer;
    ASSERT_TRUE(peer.start("ftp", "keep-old")) << peer.errorText().toStdString();
    connection = FTPConnect("127.0.0.1", QString(), QString(), peer.port());
    ASSERT_GE(connection, 1) << FTPStatusMsg().toStdString();
    ASSERT_EQ(FTPFileUpload(connection, 0, "", "/index.html", file, FtpModeBinary), 1);
    ASSERT_EQ(FTPFileUpload(connection, 0, "", "/index.html.part", file, FtpModeBinary), 1);
    EXPECT_EQ(FTPFileRename(connection, "/index.html.part", "/index.html"), 0);
    EXPECT_EQ(FTPStatusCode(), 550);
    EXPECT_EQ(FTPStatusMsg(), "Die alte Datei \"/index.html\" kann nicht ersetzt werden, Löschen fehlgeschlagen: "
                              "not deleted");
    FTPQuit(connection);
}
