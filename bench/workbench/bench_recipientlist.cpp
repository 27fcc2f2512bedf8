// Load and save of a large emails.dat through the real recipient grid, beside the
// floor: reading and decoding the same bytes into lines.
//
//   workbench_bench_recipientlist [lines]      (default 100000)

#include "common/AnsiCodec.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"
#include "platform/widgets/moxDataGrid.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/recipients/RecipientList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>
#include <cstdio>

namespace {

// Reads one figure of this process from /proc/self/status. A line such as "VmRSS:   2048 kB" loses
// its prefix, is trimmed and split at the blank, so 2048 comes back without the unit. A missing
// field or an unreadable file gives -1.
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // With the colon the whole field name has to match, not just its beginning.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

QByteArray makeFile(int lines)
{
    QByteArray out;
    out.reserve(qsizetype(lines) * 56);
    const char *salutations[] = {"Herr", "Frau", "Frau Dr.", "Firma"};
    for (int i = 0; i < lines; ++i) {
        out += (i % 3 == 0) ? "Falsch;" : "Wahr;";
        out += "empf\xe4nger" + QByteArray::number(i) + "@beispiel.de;";
        out += "Vorname" + QByteArray::number(i % 977) + ";";
        out += "M\xfcller-" + QByteArray::number(i % 131) + ";";
        out += salutations[i % 4];
        out += "\r\n";
    }
    return out;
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
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    Settings::setRootFolder(dir.path() + "/config");
    ProgramFolder::setPath(dir.path() + "/program");
    const QString path = ProgramFolder::file("emails.dat");
    const QByteArray bytes = makeFile(lines);
    {
        // The inner block closes f, so its buffered bytes are written out before the first read
        // below.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    // Floor: the file's bytes decoded and split into lines, best of three.
    qint64 floorMs = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const LineFile::ReadResult r = LineFile::read(path);
        const qint64 ms = t.elapsed();
        // The CR LF after the last line must not count as one more, empty line.
        if (r.lines.size() != lines) {
            std::fprintf(stderr, "floor read %lld lines\n", (long long)r.lines.size());
            return 1;
        }
        if (floorMs < 0 || ms < floorMs)
            floorMs = ms;
    }

    Form1 form;  // controls and subjects only; the load is driven below
    RecipientList *list = form.recipientList();
    if (!list) {
        std::fprintf(stderr, "Form1 has no recipient list\n");
        return 1;
    }
    // Taken with the form already built, so the growth printed later leaves out the window itself.
    const long rssBefore = statusKb("VmRSS");

    QElapsedTimer t;
    t.start();
    // Timed once, so that the figure is that of a first load into the new form.
    list->LoadRecipientList();
    const qint64 loadMs = t.elapsed();
    const long rssAfterLoad = statusKb("VmRSS");
    if (form.Grid1->Rows() != lines) {
        std::fprintf(stderr, "grid holds %d rows\n", form.Grid1->Rows());
        return 1;
    }

    qint64 saveMs = -1;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        if (!list->SaveRecipientList()) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        const qint64 ms = t.elapsed();
        if (saveMs < 0 || ms < saveMs)
            saveMs = ms;
    }
    // Equality of bytes checks load and save together: row order, marks, umlauts and line ends
    // must all survive the round trip.
    QFile saved(path);
    const bool same = saved.open(QIODevice::ReadOnly) && saved.readAll() == bytes;

    // A floor below one millisecond reads as 0, so 1 serves as the divisor; with a floor of 20 ms,
    // a load of 150 ms prints as 7.5x.
    const double floor = floorMs > 0 ? double(floorMs) : 1.0;
    std::printf("lines %d, file %.1f MB\n", lines, bytes.size() / 1048576.0);
    std::printf("floor (read + decode + split): %lld ms\n", (long long)floorMs);
    std::printf("load through Grid1:            %lld ms (%.1fx floor)\n", (long long)loadMs, loadMs / floor);
    std::printf("save from Grid1 (best of 3):   %lld ms (%.1fx floor)\n", (long long)saveMs, saveMs / floor);
    std::printf("memory: RSS %ld MB before load, %ld MB after (+%ld MB), peak %ld MB\n", rssBefore / 1024,
                rssAfterLoad / 1024, (rssAfterLoad - rssBefore) / 1024, statusKb("VmHWM") / 1024);
    std::printf("saved file identical to loaded file: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
