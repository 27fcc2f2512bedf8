#pragma once
#include <QByteArray>
#include <QString>

// Whole-file reads of the program's data files. Only a regular file is read: a
// named pipe would block the start for good and a device such as /dev/zero
// never ends. A file above kMaxBytes is refused unread.
namespace RegularFile {

// 256 MB: a recipient line is rarely above 200 bytes, so this is more than a
// million recipients, far beyond any real list, yet small enough to hold in memory.
inline constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

enum class Status { Ok, Missing, Failed };

struct Read {
    Status status = Status::Ok;
    QByteArray bytes;
    QString error;   // German, names the file and why, when status == Failed
    QString reason;  // only the why ("" for a plain read error)
};

Read readAll(const QString &path, qint64 maxBytes = kMaxBytes);

}
