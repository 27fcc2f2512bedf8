#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/servers/ServerProcess.h"

class TestCertificates;

// A real SMTP server (aiosmtpd, Debian's /usr/bin/python3) on 127.0.0.1 for a
// test; every message it accepts is kept as a file.
//
//     SmtpTestServer server;
//     SmtpTestServer::Options options;
//     options.user = "kunde"; options.password = "geheim";   // offers AUTH PLAIN/LOGIN
//     ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
//     smtp.setHost("127.0.0.1"); smtp.setPort(server.port());
//     ...send...
//     QStringList files = server.messages();       // stored .eml files, in arrival order
//     QByteArray raw = server.messageBytes(0);      // message as received
//     QJsonObject parsed = server.parse(0);         // what Python's email package reads
//
// With TLS (options.certificates set): STARTTLS is offered, or implicitTls speaks
// TLS from the first byte; the client must trust certificates->caFile() through
// Settings::set("TLS", "CAFile", ...). The server stops when the object goes away
// (also when the test process dies).
class SmtpTestServer {
public:
    struct Options {
        QString user;        // AUTH offered when not empty; then STARTTLS with the shared
                             // test certificates unless certificates or plainLogin say otherwise
        QString password;
        const TestCertificates *certificates = nullptr;
        bool starttls = true;        // with certificates: offer STARTTLS
        bool implicitTls = false;    // with certificates: TLS from the first byte instead
        bool otherHostCertificate = false; // with certificates: present one for another host
        bool authRequiresTls = false;// AUTH offered only after STARTTLS
        bool refuseStarttls = false; // with certificates: STARTTLS offered, then answered "454"
        QStringList rejectRecipients;// answered "550" at RCPT
        QStringList authMechanisms;  // offer only these ("PLAIN", "LOGIN"); empty = both
        bool plainLogin = false;     // AUTH offered without any TLS (a client must refuse it)
        int port = 0;                // 0 = a free one
    };

    SmtpTestServer();
    ~SmtpTestServer();

    bool start();
    bool start(const Options &options);
    void stop();
    int port() const { return m_port; }
    QString errorText() const { return m_process.errorText(); }

    // Stored messages (*.eml paths), oldest first.
    QStringList messages() const;
    QByteArray messageBytes(int index) const;
    QString mailFrom(int index) const;
    QStringList recipients(int index) const;
    // The message as Python's email package reads it: {"headers": {name: decoded},
    // "parts": [{type, charset, filename, encoding, size, sha256, text}], "defects": [...],
    // "bare_lf": bool, "content_type": ...}. Empty on failure.
    QJsonObject parse(int index) const;
    static QJsonObject parseFile(const QString &path);

private:
    QJsonObject envelope(int index) const;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    int m_port = 0;
};
