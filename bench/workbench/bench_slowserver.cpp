// How long the main window stalls while a send run waits on a slow server: the
// longest pause of a 10 ms timer during a send run through Form1 against a
// loopback SMTP peer that waits before every reply, beside the same messages
// sent by moxSMTP alone (Connect, Send, Disconnect) against the same peer.
//
//   workbench_bench_slowserver [messages per delay]      (default 2)

#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"
#include "tests/servers/FaultPeer.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/LoopGap.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/uebertragung_ok.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>
#include <functional>

namespace {

struct Figures {
    qint64 longestGapMs = 0;
    double seconds = 0;
};

// Longest gap between ticks of a 10 ms timer while call runs.
Figures watch(const std::function<void()> &call)
{
    const LoopGap gap;
    Figures f;
    call();
    f.longestGapMs = gap.longestMs();
    f.seconds = gap.elapsedMs() / 1000.0;
    return f;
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
    const int count = argc > 1 ? std::atoi(argv[1]) : 2;

    QTemporaryDir dir;
    Settings::setRootFolder(dir.path() + "/config");
    ProgramFolder::setPath(dir.path() + "/program");
    QDir().mkpath(ProgramFolder::file("archiv"));
    ScriptedPrompt prompt;
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Wahr;empfaenger%1@example.org;Vorname%1;Nachname%1;Frau").arg(i);
    LineFile::write(ProgramFolder::file("emails.dat"), lines);

    Form1 *form = defaultForm<Form1>();
    form->ensureLoaded();
    form->txtSMTPServer->setText("127.0.0.1");
    form->txtName->setText("Absender");
    form->txtEmail->setText("absender@example.org");
    form->txtBetreff->setText(QStringLiteral("Neuigkeiten im März"));
    form->txtPrio->setListIndex(1);
    form->HTMLed1->setDocumentHtml(QStringLiteral("<p>Hallo &lt;VORNAME&gt;</p>"));
    form->HTMLed1->waitUntilReady();
    // As a user runs it: archive copies and the protocol log on.
    form->xpOption1->setValue(true);
    form->Command4->setPressed(true);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<uebertragung_ok *>(w); d && d->isVisible())
                d->accept();
    });
    closer.start(50);

    std::printf("%d messages per delay; longest pause of a 10 ms timer\n", count);
    for (const int delay : {20, 200, 1000}) {
        FaultPeer peer;
        if (!peer.start("smtp", QStringLiteral("slow-%1").arg(delay))) {
            std::fprintf(stderr, "peer: %s\n", qPrintable(peer.errorText()));
            return 1;
        }
        form->txtSMTPPort->setText(QString::number(peer.port()));
        const Figures run = watch([&] { form->cmdSend->click(); });

        moxSMTP alone;
        alone.setHost("127.0.0.1");
        alone.setPort(peer.port());
        alone.setFromAddress("absender@example.org");
        alone.setSubject(QStringLiteral("Neuigkeiten im März"));
        alone.setTextBody("Hallo");
        int sent = 0;
        const Figures bare = watch([&] {
            for (int i = 1; i <= count; ++i) {
                alone.setRecipient(QStringLiteral("empfaenger%1@example.org").arg(i));
                if (alone.Connect() && alone.Send() >= 1)
                    ++sent;
                alone.Disconnect();
            }
        });
        std::printf("reply delay %4d ms: send run through Form1 %4lld ms (%.1f s), moxSMTP alone %4lld ms (%.1f s, "
                    "%d sent)\n",
                    delay, static_cast<long long>(run.longestGapMs), run.seconds,
                    static_cast<long long>(bare.longestGapMs), bare.seconds, sent);
        std::fflush(stdout);
    }
    delete form;
    return 0;
}
