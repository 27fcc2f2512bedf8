#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252, the "ANSI code page" of the line, import and export files.
// Bytes without a character of their own (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// C1 control of the same value, as Windows does; characters the code page cannot
// hold are written as "?".
namespace AnsiCodec {
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
bool canEncode(const QString &text);
// The first character of `text` the code page lacks (a surrogate pair as one
// character); "" when it has them all.
QString firstUnencodable(QStringView text);
}
