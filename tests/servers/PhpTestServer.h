#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/servers/ServerProcess.h"

// PHP's own web server (`php -S`, php-cli) on 127.0.0.1 for a test, serving
// documentRoot(). PHP's sendmail is a capture script that keeps every message
// as a file of its own (mails()); setMailFails(true) makes it refuse, so mail()
// returns false. Errors are shown on the page (display_errors=1, as on a careless
// host) and also logged to errorLog().
//
//     PhpTestServer php;
//     ASSERT_TRUE(php.start()) << php.errorText().toStdString();
//     QFile::copy(script, php.documentRoot() + "/sendescript.php");
//     const auto reply = php.request("POST", "/sendescript.php", "email=a%40b.de",
//                                    "application/x-www-form-urlencoded");
class PhpTestServer {
public:
    struct Reply {
        int status = 0;       // 0 when no HTTP answer came
        QByteArray headers;
        QByteArray body;
    };

    PhpTestServer();
    ~PhpTestServer();

    // Extra "-d name=value" settings, e.g. "post_max_size=1K".
    bool start(const QStringList &iniSettings = {});
    void stop();
    int port() const { return m_port; }
    QString documentRoot() const { return m_dir.path() + "/www"; }
    QString errorText() const { return m_error.isEmpty() ? m_process.errorText() : m_error; }

    // One request with Connection: close; extraHeaders end with CR LF each.
    Reply request(const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                  const QByteArray &contentType = {}, const QByteArray &extraHeaders = {}) const;

    // Captured messages as PHP handed them to sendmail, oldest first.
    QList<QByteArray> mails() const;
    void clearMails() const;
    void setMailFails(bool fails) const;
    QByteArray errorLog() const;

private:
    QString mailFolder() const { return m_dir.path() + "/mails"; }

    QTemporaryDir m_dir;
    ServerProcess m_process;
    int m_port = 0;
    QString m_error;
};
