// Messages per second through Connect/Send/Disconnect against the loopback SMTP
// test server, one connection per message as the send run does it; plus the
// time to build a message alone.
#include "common/Settings.h"
#include "platform/mail/moxSMTP.h"
#include "tests/servers/SmtpTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    // The settings root moves to a temporary folder before the first moxSMTP exists, so whatever
    // is stored under it goes away with config at the end.
    Settings::setRootFolder(config.path());
    const int count = argc > 1 ? atoi(argv[1]) : 300;

    SmtpTestServer server;
    if (!server.start()) {
        fprintf(stderr, "server: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    moxSMTP smtp;
    smtp.setHost("127.0.0.1");
    smtp.setPort(server.port());
    smtp.setFromName("Newsletter");
    smtp.setFromAddress("versand@example.org");
    smtp.setSubject("Grüße zur Ausgabe 7");
    QString html = "<html><body>";
    for (int i = 0; i < 200; ++i)
        html += "<p>Absatz mit Umlauten äöü und etwas Text, damit die Nachricht ~20 kB hat.</p>";
    html += "</body></html>";
    smtp.setHtmlBody(html);
    smtp.setTextBody(html);

    QElapsedTimer timer;
    timer.start();
    int sent = 0;
    for (int i = 0; i < count; ++i) {
        smtp.setRecipient(QString("leser%1@example.com").arg(i));
        // Send is not called when Connect fails, and a message counts only if Send returns at
        // least 1. A failure does not end the loop, so its time still weighs on the rate.
        if (smtp.Connect() && smtp.Send() >= 1)
            ++sent;
        // Called after a failed pass too, so that the next recipient starts on a new connection.
        smtp.Disconnect();
    }
    const double seconds = timer.elapsed() / 1000.0;
    // The byte count is taken from the last message alone; others differ slightly because leser9
    // is shorter than leser10.
    printf("smtp: %d of %d messages (%lld bytes each) in %.2f s = %.0f messages/s\n", sent, count,
           static_cast<long long>(smtp.lastMessageSource().size()), seconds, sent / seconds);
    return sent == count ? 0 : 1;
}
