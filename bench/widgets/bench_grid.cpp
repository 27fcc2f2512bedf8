// 100,000 recipient rows into the grid under LockRedraw and their RowText read
// back, against the time to merely decode the same file text.
//   QT_QPA_PLATFORM=offscreen ./widgets_bench_grid [rows]
#include "platform/widgets/moxDataGrid.h"

#include "common/AnsiCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
// Takes the first number of the "VmRSS:" line, which the kernel gives in kB; mid(6) cuts off the
// label. Returns -1 when the file or the line is missing.
long residentKiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs f the given number of times and returns the shortest run in milliseconds, since the minimum
// is least disturbed by other load. What f leaves in captured variables comes from its last run.
template <class F>
double bestOf(int runs, F &&f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    // emails.dat as it lies on disk: Windows-1252, ";" between the fields, CR LF.
    QByteArray file;
    // Row 0 is "Falsch", rows 1 and 2 are "Wahr", and so on. The second arg fills every %2 with
    // the row number. toLatin1 is enough here because ä and ü have the same byte in Latin-1 and
    // Windows-1252.
    for (int i = 0; i < rows; ++i)
        file += QStringLiteral("%1;empfänger%2@beispiel-domain.de;Vorname%2;Nachname-Müller%2;Herr Dr.\r\n")
                    .arg(i % 3 ? "Wahr" : "Falsch")
                    .arg(i)
                    .toLatin1();

    QStringList lines;
    // The closing CR LF leaves an empty last part; SkipEmptyParts drops it, so lines holds exactly
    // one entry per row.
    const double decodeMs = bestOf(5, [&] {
        const QString text = AnsiCodec::decode(file);
        lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    });
    // The grid takes and returns its cells separated by tabs. Converting here keeps this work out
    // of both the decode floor and the AddRow time.
    for (QString &l : lines)
        l.replace(u';', u'\t');

    // Read after lines is filled, so the text list is not counted as grid memory.
    const long before = residentKiB();
    moxDataGrid grid;
    grid.AddColumn("wahl", "Wahl", 800, 2, true, 2);
    grid.AddColumn("email", "E-Mail Adresse", 3000, 0, true, 520);
    grid.AddColumn("vorname", "Vorname", 2040, 0, true, 1);
    grid.AddColumn("nachname", "Nachname", 2500, 0, true, 1);
    grid.AddColumn("anrede", "Anrede", 1715, 0, true, 32);
    grid.Pictures()->Add(QIcon());
    grid.resize(900, 600);
    grid.show();

    QElapsedTimer t;
    t.start();
    grid.LockRedraw(true);
    for (const QString &l : std::as_const(lines)) {
        moxDataGridRow row = grid.AddRow(l);
        row.setCellPicture("email", 1);
    }
    // Unlocking and redrawing belong to the measured time, so work put off while locked is not
    // hidden.
    grid.LockRedraw(false);
    grid.Redraw();
    const double addMs = t.nsecsElapsed() / 1e6;
    const long after = residentKiB();

    qsizetype chars = 0;
    const double readMs = bestOf(3, [&] {
        // Reset on each run, so the total covers one read-out and not all three.
        chars = 0;
        for (int r = 1; r <= grid.Rows(); ++r)
            chars += grid.RowText(r).size();
    });

    // The row count must match first; then every 997th row is compared, 1, 998, 1995 and so on,
    // which is 101 rows out of 100,000. Grid rows count from 1, list entries from 0.
    bool same = grid.Rows() == lines.size();
    for (int r = 1; same && r <= grid.Rows(); r += 997)
        same = grid.RowText(r) == lines[r - 1];

    std::printf("rows                      %d (%.1f MB file)\n", rows, file.size() / 1048576.0);
    std::printf("decode floor              %8.1f ms\n", decodeMs);
    std::printf("AddRow under LockRedraw   %8.1f ms  (%.1fx floor)\n", addMs, addMs / decodeMs);
    std::printf("RowText read-out          %8.1f ms  (%.1fx floor)\n", readMs, readMs / decodeMs);
    std::printf("add + read                %8.1f ms  (%.1fx floor)\n", addMs + readMs, (addMs + readMs) / decodeMs);
    std::printf("memory for the rows       %8.1f MB resident\n", (after - before) / 1024.0);
    std::printf("round trip                %s (%lld characters)\n", same ? "identical" : "DIFFERENT",
                static_cast<long long>(chars));
    return same ? 0 : 1;
}
