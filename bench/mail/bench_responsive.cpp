// What a user feels of the mail layer, each figure beside Python's smtplib in the
// same run: the longest pause of a 10 ms timer during a send run (STARTTLS and
// AUTH, one connection per message) and during a connect to a silent server, the
// time from a cancel to the run going on, the peak memory of one message with a
// 200 MB attachment, and CPU per message and messages per second.
#include "common/Settings.h"
#include "platform/mail/moxSMTP.h"
#include "tests/servers/FaultPeer.h"
#include "tests/servers/ServerProcess.h"
#include "tests/servers/SmtpTestServer.h"
#include "tests/servers/TestCertificates.h"
#include "tests/support/LoopGap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakKb()
{
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Longest gap between ticks of a 10 ms timer while call runs.
qint64 longestGap(const std::function<void()> &call)
{
    const LoopGap gap;
    call();
    return gap.longestMs();
}

void prepare(moxSMTP &smtp)
{
    smtp.setFromName("Newsletter");
    smtp.setFromAddress("versand@example.org");
    smtp.setSubject("Grüße zur Ausgabe 7");
    QString html = "<html><body>";
    for (int i = 0; i < 200; ++i)
        html += "<p>Absatz mit Umlauten äöü und etwas Text, damit die Nachricht ~20 kB hat.</p>";
    html += "</body></html>";
    smtp.setHtmlBody(html);
    smtp.setTextBody(html);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    Settings::setRootFolder(config.path());
    const int count = argc > 1 ? atoi(argv[1]) : 300;
    const QString user = "kunde", password = "geheim";

    SmtpTestServer server;
    SmtpTestServer::Options options;
    options.user = user;
    options.password = password;
    if (!server.start(options)) {
        fprintf(stderr, "server: %s\n", qPrintable(server.errorText()));
        return 1;
    }

    // 1. The send run: STARTTLS, AUTH, one connection per message.
    moxSMTP smtp;
    smtp.setHost("127.0.0.1");
    smtp.setPort(server.port());
    smtp.setUseAuth(true);
    smtp.setUserName(user);
    smtp.setPassword(password);
    prepare(smtp);
    int sent = 0;
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    const qint64 runGap = longestGap([&] {
        for (int i = 0; i < count; ++i) {
            smtp.setRecipient(QString("leser%1@example.com").arg(i));
            if (smtp.Connect() && smtp.Send() >= 1)
                ++sent;
            smtp.Disconnect();
        }
    });
    const double ourSeconds = wall.elapsed() / 1000.0;
    const double ourCpu = cpuSeconds() - cpu0;

    QProcess python;
    python.start(ServerProcess::python(),
                 {QString(BENCH_DIR) + "/smtplib_peer.py", "--port", QString::number(server.port()), "--user", user,
                  "--password", password, "--cafile", TestCertificates::shared().caFile(), "--count",
                  QString::number(count)});
    python.waitForFinished(600000);
    const QList<QByteArray> peer = python.readAllStandardOutput().trimmed().split(' ');
    const int peerSent = peer.value(0).toInt();
    const double peerSeconds = peer.value(1).toDouble();
    const double peerCpu = peer.value(2).toDouble();
    printf("send run, %d messages over STARTTLS with AUTH:\n", count);
    printf("  moxSMTP: %d sent, %.0f messages/s, %.2f ms CPU per message, longest timer gap %lld ms\n", sent,
           sent / ourSeconds, ourCpu * 1000 / qMax(sent, 1), static_cast<long long>(runGap));
    printf("  smtplib: %d sent, %.0f messages/s, %.2f ms CPU per message\n", peerSent, peerSent / peerSeconds,
           peerCpu * 1000 / qMax(peerSent, 1));

    // 2. A connect to a server that never greets, cancelled after 1 s.
    FaultPeer silent;
    if (silent.start("smtp", "silent")) {
        moxSMTP waiting;
        waiting.setHost("127.0.0.1");
        waiting.setPort(silent.port());
        waiting.setTimeoutSeconds(30);
        QElapsedTimer sinceCancel;
        QTimer::singleShot(1000, [&] {
            sinceCancel.start();
            waiting.Abort();
        });
        const qint64 gap = longestGap([&] { waiting.Connect(); });
        printf("connect to a silent server: longest timer gap %lld ms, cancel to return %lld ms\n",
               static_cast<long long>(gap), static_cast<long long>(sinceCancel.elapsed()));
    }

    // 3. One message with a 200 MB attachment.
    QTemporaryDir files;
    const QString big = files.filePath("gross.bin");
    {
        QFile f(big);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 7919) >> 3);
        for (int i = 0; i < 200; ++i)
            f.write(block);
    }
    const long before = peakKb();
    smtp.setRecipient("leser@example.com");
    smtp.ClearAttachments();
    smtp.AddAttachment(big);
    const double encodedMb = 200.0 * 4 / 3 * 78 / 76;
    // Twice, as a run does: the second message finds the attachment encoded.
    for (int round = 1; round <= 2; ++round) {
        QElapsedTimer bigTimer;
        bigTimer.start();
        qint64 firstProgress = -1;
        const auto progress = QObject::connect(&smtp, &moxSMTP::Progress, [&](int) {
            if (firstProgress < 0)
                firstProgress = bigTimer.elapsed();
        });
        const bool bigSent = smtp.Connect() && smtp.Send() >= 1;
        smtp.Disconnect();
        QObject::disconnect(progress);
        printf("200 MB attachment, message %d: %s in %.1f s, first progress after %lld ms, peak resident %ld MB "
               "(before: %ld MB; encoded size %.0f MB)\n",
               round, bigSent ? "sent" : "NOT sent", bigTimer.elapsed() / 1000.0, static_cast<long long>(firstProgress),
               peakKb() / 1024, before / 1024, encodedMb);
    }
    return 0;
}
