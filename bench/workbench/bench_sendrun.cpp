// The send run through the real main window against the loopback SMTP server,
// beside a small Python smtplib peer doing the same mailing (send_peer.py).
// Personalised messages of about 10 KB HTML with one 50 KB attachment, one
// connection each. CPU time counts this process and its helper processes (the
// editor's renderer), never the SMTP server.
//
//   workbench_bench_sendrun [messages]      (default 1000)

#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Settings.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"
#include "tests/servers/ServerProcess.h"
#include "tests/servers/SmtpTestServer.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/uebertragung_ok.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// utime + stime of one process, in seconds; 0 when it is gone.
double processCpu(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The process name stands in parentheses and may itself hold blanks or parentheses, so the
    // split starts two characters after the last ")". From "42 (a b) S 7 ..." this leaves "S", "7"
    // and so on: index 0 is the state, 1 the parent, 11 and 12 the user and system time.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // The times are in clock ticks: 150 + 50 ticks at 100 per second make 2.0 s.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Gives 0 for a process that has gone, which ends the upward walk in ownCpu().
qint64 parentOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// CPU of this process and every descendant except `excluded` (the server).
double ownCpu(qint64 excluded)
{
    const qint64 self = getpid();
    double total = processCpu(self);
    // Only processes alive at this moment are listed, so the difference of two calls is meaningful
    // for helpers that live through both.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid == self || pid == excluded)
            continue;
        // Climbs from parent to parent until it meets this process, the excluded one or the top.
        // If 30 has parent 20 and 20 has this process as parent, 30 is added; a child of the
        // excluded process meets that first and stays out as well.
        for (qint64 p = parentOf(pid); p > 1; p = parentOf(p))
            if (p == self) {
                total += processCpu(pid);
                break;
            } else if (p == excluded) {
                break;
            }
    }
    return total;
}

// The text depends on nothing outside, so the editor and the file for the Python peer get the same
// page from two calls. The loop stops with the first paragraph that reaches 10240 characters,
// before the closing link is added.
QString newsletterHtml()
{
    QString html = QStringLiteral("<html><head><title>Newsletter</title></head><body>"
                                  "<h1>&lt;ANREDE&gt; &lt;VORNAME&gt; &lt;NACHNAME&gt;</h1>");
    int n = 0;
    while (html.size() < 10 * 1024)
        html += QStringLiteral("<p>Absatz %1: Neuigkeiten für &lt;EMAIL&gt;, einer von &lt;EMPFAENGER_ANZAHL&gt; "
                               "Empfängern. Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>")
                    .arg(++n);
    return html + QStringLiteral("<p><a href=\"https://www.example.org/abmelden?e=!EMAIL!\">Abmelden</a></p></body></html>");
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The web engine refuses to start as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;

    QTemporaryDir dir;
    Settings::setRootFolder(dir.path() + "/config");
    ProgramFolder::setPath(dir.path() + "/program");
    QDir().mkpath(ProgramFolder::path());
    ScriptedPrompt prompt;

    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Wahr;empfaenger%1@example.org;Vorname%1;Nachname%1;Frau").arg(i);
    LineFile::write(ProgramFolder::file("emails.dat"), lines);
    QByteArray attachment(50 * 1024, '\0');
    // The unsigned product wraps at 32 bits and its top byte is kept: i = 1 gives 0x9E, i = 2
    // gives 0x3C. The file is thus the same in every run.
    for (int i = 0; i < attachment.size(); ++i)
        attachment[i] = char((i * 2654435761u) >> 24);
    const QString attachmentPath = dir.path() + "/preisliste.pdf";
    QFile a(attachmentPath);
    a.open(QIODevice::WriteOnly);
    a.write(attachment);
    a.close();
    const QString htmlPath = dir.path() + "/newsletter.html";
    QFile h(htmlPath);
    h.open(QIODevice::WriteOnly);
    h.write(newsletterHtml().toUtf8());
    h.close();

    SmtpTestServer server;
    if (!server.start()) {
        std::fprintf(stderr, "SMTP server: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    Form1 *form = defaultForm<Form1>();
    form->ensureLoaded();
    form->txtSMTPServer->setText("127.0.0.1");
    form->txtSMTPPort->setText(QString::number(server.port()));
    form->txtName->setText("Absender");
    form->txtEmail->setText("absender@example.org");
    form->txtBetreff->setText(QStringLiteral("Neuigkeiten im März"));
    form->txtPrio->setListIndex(1);
    form->HTMLed1->setDocumentHtml(newsletterHtml());
    // Wait for the editor here, so that loading the page does not count as sending time.
    form->HTMLed1->waitUntilReady();
    form->lstAttachments->addItem(attachmentPath);
    QTimer closer;
    // Nobody is there to confirm the uebertragung_ok dialog, so a timer looks for it every 50 ms
    // and accepts it, which lets the click on cmdSend return.
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<uebertragung_ok *>(w); d && d->isVisible())
                d->accept();
    });
    closer.start(50);

    const qint64 serverPid = [&] {
        // The server is our child; find it so its CPU is left out.
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile c(QStringLiteral("/proc/%1/cmdline").arg(entry));
            // The parent test keeps out a server of the same name started by another bench.
            if (c.open(QIODevice::ReadOnly) && c.readAll().contains("smtp_server.py")
                && parentOf(entry.toLongLong()) == getpid())
                return entry.toLongLong();
        }
        // 0 is no listed process, so ownCpu() then leaves nothing out.
        return qint64(0);
    }();

    // Both baselines come after all set-up. The total minus this process's own share is what the
    // helpers used.
    const double cpu0 = ownCpu(serverPid);
    const double self0 = processCpu(getpid());
    QElapsedTimer clock;
    clock.start();
    form->cmdSend->click();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = ownCpu(serverPid) - cpu0;
    const double selfCpu = processCpu(getpid()) - self0;
    const int sent = int(server.messages().size());

    QProcess peer;
    peer.start(ServerProcess::python(),
               {QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/send_peer.py", "--port", QString::number(server.port()),
                "--count", QString::number(count), "--html", htmlPath, "--attachment", attachmentPath});
    peer.waitForFinished(-1);
    const QList<QByteArray> p = peer.readAllStandardOutput().trimmed().split(' ');
    // The server's list holds the messages of both runs, so the peer's share is the total less the
    // first run: 2000 - 1000 = 1000.
    const int peerSent = int(server.messages().size()) - sent;
    const double peerSeconds = p.value(2).toDouble();
    const double peerCpu = p.value(3).toDouble();

    // qMax() keeps the divisor at 1 or more when nothing was sent. With 12 s in all, 9 s of them
    // in this process, 1000 messages cost 12 ms each, 3 of them in the helpers.
    std::printf("send run : %d of %d messages in %.2f s = %.1f msg/s, CPU %.2f ms/msg (editor renderer %.2f)\n",
                sent, count, seconds, sent / seconds, 1000 * cpu / qMax(sent, 1),
                1000 * (cpu - selfCpu) / qMax(sent, 1));
    std::printf("python   : %d of %d messages in %.2f s = %.1f msg/s, CPU %.2f ms/msg\n", peerSent, count,
                peerSeconds, peerSent / peerSeconds, 1000 * peerCpu / qMax(peerSent, 1));
    delete form;
    return sent == count && peerSent == count ? 0 : 1;
}
