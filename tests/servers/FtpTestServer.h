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
// The client sends a login only over TLS, and pyftpdlib cannot take libcurl's
// TLS data connections (see ftp_server.py): so by default the server takes an
// anonymous login with write rights, and uploads go in plain. With login, the
// user below must log in, over AUTH TLS with the given or the shared test
// certificates (the client must trust caFile()).
class FtpTestServer {
public:
    struct Options {
        QString user = "webmaster";
        QString password = "ftp-geheim";
        bool login = false;
        bool plainLogin = false;  // with login: no AUTH TLS offered at all
        const TestCertificates *certificates = nullptr;
        bool deadPassive = false;  // refuses EPSV; PASV names a port where nothing listens
        int truncateUploads = -1;  // >= 0: every stored file is cut to this size, still answered 226
        int cutUploadAfter = 0;    // > 0: every upload's data connection drops after this many bytes
        bool refuseRenameOver = false;  // RNTO onto an existing name is refused (553)
    };

    FtpTestServer();
    ~FtpTestServer();

    bool start();
    bool start(const Options &options);
    void stop();
    int port() const { return m_port; }
    // Empty for the anonymous login.
    QString user() const { return m_options.login ? m_options.user : QString(); }
    QString password() const { return m_options.login ? m_options.password : QString(); }
    QString root() const { return m_dir.path() + "/home"; }
    QString logFile() const { return m_dir.path() + "/server.log"; }
    QString errorText() const { return m_process.errorText(); }

private:
    QTemporaryDir m_dir;
    ServerProcess m_process;
    Options m_options;
    int m_port = 0;
};
