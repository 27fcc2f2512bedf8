#pragma once
#include <QString>
#include <QTemporaryDir>

#include "tests/servers/ServerProcess.h"

class TestCertificates;

// A real FTP server (pyftpdlib, Debian's /usr/bin/python3) on 127.0.0.1 for a
// test, one user whose home is root(); passive and active data connections.
//
//     FtpTestServer server;
//     ASSERT_TRUE(server.start()) << server.errorText().toStdString();
//     FTPConnect("127.0.0.1", server.user(), server.password(), server.port());
//     QFile::exists(server.root() + "/html/sendescript.php");
//
// With certificates, AUTH TLS is offered (the client must trust caFile()).
class FtpTestServer {
public:
    struct Options {
        QString user = "webmaster";
        QString password = "ftp-geheim";
        const TestCertificates *certificates = nullptr;
        bool deadPassive = false;  // refuses EPSV; PASV names a port where nothing listens
        int cutUploadAfter = 0;    // > 0: every upload's data connection drops after this many bytes
    };

    FtpTestServer();
    ~FtpTestServer();

    bool start();
    bool start(const Options &options);
    void stop();
    int port() const { return m_port; }
    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    QString root() const { return m_dir.path() + "/home"; }
    QString logFile() const { return m_dir.path() + "/server.log"; }
    QString errorText() const { return m_process.errorText(); }

private:
    QTemporaryDir m_dir;
    ServerProcess m_process;
    Options m_options;
    int m_port = 0;
};
