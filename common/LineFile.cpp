#include "common/LineFile.h"
#include "common/AtomicFile.h"
#include "common/RegularFile.h"
#include "common/AnsiCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace LineFile {

QStringList splitLines(const QString &text, LoneLf loneLf)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'\r') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one line end: in "a\r\nb" i moves from 1 to 2 and start becomes 3,
            // so no empty line appears between a and b.
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        } else if (text[i] == u'\n' && loneLf == LoneLf::EndsLine) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // Text after the last line end is a line too. "a\r\n" leaves start equal to n and gives just
    // "a", while "a\r\n\r\n" gives "a" and an empty line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString decode(const QByteArray &bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8WhenValid) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError()) {
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            return text;
        }
    }
    return AnsiCodec::decode(bytes);
}

ReadResult read(const QString &path, LoneLf loneLf, Encoding encoding)
{
    ReadResult r;
    const RegularFile::Read file = RegularFile::readAll(path);
    if (file.status == RegularFile::Status::Missing) {
        r.status = ReadStatus::Missing;
        return r;
    }
    if (file.status == RegularFile::Status::Failed) {
        r.status = ReadStatus::Failed;
        r.error = file.error;
        return r;
    }
    r.lines = splitLines(decode(file.bytes, encoding), loneLf);
    return r;
}

namespace {
QByteArray encodeLines(const QStringList &lines)
{
    QByteArray out;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString &l : lines) {
        out += AnsiCodec::encode(l);
        out += "\r\n";
    }
    return out;
}

void setError(QString *error, const QString &path)
{
    if (error)
        *error = QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden.")
                     .arg(QFileInfo(path).fileName());
}
}

namespace {
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    if (AtomicFile::write(path, bytes))
        return true;
    setError(error, path);
    return false;
}
}

bool write(const QString &path, const QStringList &lines, QString *error, QByteArray *written)
{
    const QByteArray bytes = encodeLines(lines);
    if (!writeWhole(path, bytes, error))
        return false;
    // Filled only after success; on failure the caller's buffer keeps its value.
    if (written)
        *written = bytes;
    return true;
}

bool lacksFinalLineEnd(QByteArrayView bytes)
{
    // A file ending in a lone LF counts as unfinished, since LF belongs to the line by default.
    // Empty content needs no line end, so a new file does not start with an empty line.
    return !bytes.isEmpty() && !bytes.endsWith('\r') && !bytes.endsWith("\r\n");
}

bool append(const QString &path, const QStringList &lines, QString *error)
{
    const RegularFile::Read old = RegularFile::readAll(path);
    if (old.status == RegularFile::Status::Failed) {
        setError(error, path);
        if (error)
            *error = old.error;
        return false;
    }
    QByteArray bytes = old.bytes;
    if (lacksFinalLineEnd(bytes))
        bytes += "\r\n";
    bytes += encodeLines(lines);
    return writeWhole(path, bytes, error);
}

// Empty cells survive: "a;;b" gives three fields, and an empty line gives one empty field.
QStringList splitFields(const QString &line) { return line.split(u';'); }
QString joinFields(const QStringList &fields) { return fields.join(u';'); }

QString unstorableHint(QStringView text, const QString &listName)
{
    QString character = AnsiCodec::firstUnencodable(text);
    if (character.isEmpty())
        return {};
    // A character that shows nothing is named by its number.
    const char32_t code = QStringView(character).toUcs4().value(0);
    if (!QChar::isPrint(code) || QChar::isSpace(code))
        character = QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("Das Zeichen „%1“ kann in der %2 nicht gespeichert werden.").arg(character, listName);
}

bool isCellTextAllowed(const QString &text)
{
    for (QChar c : text)
        if (c == u';' || c == u'\t' || c == u'\r' || c == u'\n')
            return false;
    return true;
}

}
