#include "common/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

Read failed(const QString &path, const QString &why)
{
    Read r;
    r.status = Status::Failed;
    r.error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(QFileInfo(path).fileName());
    if (!why.isEmpty())
        r.error += QLatin1Char(' ') + why;
    r.reason = why;
    return r;
}

}  // namespace

Read readAll(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            return failed(path, QString());
        Read missing;
        missing.status = Status::Missing;
        return missing;
    }
    // Non-blocking, so that a pipe put in its place after the check cannot hang the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(path, QString());
    QFile file;
    if (::fstat(fd, &info) != 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(path, QString());
    }
    if (!S_ISREG(info.st_mode))
        return failed(path, S_ISDIR(info.st_mode)
                                ? QString()
                                : QStringLiteral("Sie ist keine gewöhnliche Datei (sondern zum Beispiel eine "
                                                 "benannte Pipe oder ein Gerät)."));
    const auto tooLarge = [&] {
        return failed(path, QStringLiteral("Sie ist mit mehr als %1 MB größer, als eine Liste sein kann, und wird "
                                           "nicht geladen.")
                                .arg(maxBytes / (1024 * 1024)));
    };
    if (info.st_size > maxBytes)
        return tooLarge();
    Read r;
    r.bytes.reserve(info.st_size);
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return failed(path, QString());
        if (n == 0)
            break;
        r.bytes.append(chunk, n);
        if (r.bytes.size() > maxBytes)  // grew after the check
            return tooLarge();
    }
    return r;
}

}  // namespace RegularFile
