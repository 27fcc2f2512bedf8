#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Line files: one grid row a line, cells joined by ";", Windows-1252, CR LF after
// every line. A line ends at CR LF or at a lone CR; a lone LF stays in the line.
namespace LineFile {

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    QStringList lines;
    QString error;  // German text when status == Failed
    bool ok() const { return status == ReadStatus::Ok; }
};

// How a lone LF is read: inside the line (the program's own line files), or as a
// line end (files from other programs that an importer reads).
enum class LoneLf { InLine, EndsLine };

// How the bytes are read: always as the code page (the program's own line
// files), or as UTF-8 when they are valid UTF-8, a BOM dropped (files from
// other programs that an importer reads).
enum class Encoding { Ansi, Utf8WhenValid };

// Reads every line. A missing file is Missing (no lines), an unreadable one
// (folder, no access) is Failed.
ReadResult read(const QString &path, LoneLf loneLf = LoneLf::InLine, Encoding encoding = Encoding::Ansi);

// The text of the bytes as `encoding` says.
QString decode(const QByteArray &bytes, Encoding encoding);

// Splits a byte buffer into lines by the rules above (no trailing empty line).
QStringList splitLines(const QString &text, LoneLf loneLf = LoneLf::InLine);

// Rewrites the whole file atomically: a temporary file beside it is renamed over
// the old one, so a failure leaves the old file as it was. Returns false and sets
// *error (German) on failure. *written, when given, receives the bytes stored.
bool write(const QString &path, const QStringList &lines, QString *error = nullptr, QByteArray *written = nullptr);

// Appends lines (each followed by CR LF) to the end of the file, creating it. The
// file is rewritten whole and atomically, so a kill leaves the old or the complete
// new file; old content without a final line end gets a CR LF first, so the first
// new line never joins the old last one.
bool append(const QString &path, const QStringList &lines, QString *error = nullptr);

// True when the bytes end inside a line (not after CR LF or a lone CR).
bool lacksFinalLineEnd(QByteArrayView bytes);

QStringList splitFields(const QString &line);
QString joinFields(const QStringList &fields);

// Characters a cell of a line file cannot hold: the separator and the line breaks.
bool isCellTextAllowed(const QString &text);
inline constexpr char16_t kRefusedCellChars[] = u";\t\r\n";

// German hint when `text` holds a character the files' code page lacks, naming
// the first one and the list (e.g. "Empfängerliste"); "" when it holds none.
QString unstorableHint(QStringView text, const QString &listName);

}
