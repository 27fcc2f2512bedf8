#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/servers/ServerProcess.h"

class TestCertificates;

// A real POP3 server (Dovecot from its own configuration in a temporary folder)
// on 127.0.0.1 for a test; one mailbox (maildir) with the messages put in.
//
//     Pop3TestServer server;
//     server.addMessage("From: a@example.org\r\nSubject: x\r\n\r\nText\r\n");
//     ASSERT_TRUE(server.start()) << server.errorText().toStdString();
//     pop.setHost("127.0.0.1"); pop.setPort(server.port());
//     pop.setUserName(server.user()); pop.setPassword(server.password());
//
// Messages are served byte for byte as added (write them with CR LF). With
// certificates, STLS is offered (the client must trust caFile()). Works as root
// (the mailbox then belongs to uid 65534) and as an ordinary user.
class Pop3TestServer {
public:
    struct Options {
        QString user = "abo";
        QString password = "pop-geheim";
        // The client logs in only over TLS: without certificates the shared test
        // ones are used (STLS), unless plainLogin.
        const TestCertificates *certificates = nullptr;
        bool plainLogin = false;
        bool implicitTls = false;  // with certificates: TLS from the first byte
        int port = 0;              // 0 = a free one
    };

    Pop3TestServer();
    ~Pop3TestServer();

    // Before or after start; returns the file name in the maildir.
    QString addMessage(const QByteArray &message);
    bool start();
    bool start(const Options &options);
    void stop();
    int port() const { return m_port; }
    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    // Every message file still in the mailbox (new and cur).
    QStringList mailboxFiles() const;
    QString errorText() const { return m_error; }

private:
    QString maildir() const;
    void fixOwnership() const;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    Options m_options;
    int m_port = 0;
    int m_added = 0;
    QString m_error;
};
