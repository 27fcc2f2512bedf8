#include "common/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

AtomicFile::AtomicFile(const QString &path) : m_file(path)
{
    // Never a direct write into the old file, which a failure would leave half written.
    m_file.setDirectWriteFallback(false);
}

AtomicFile::~AtomicFile() { cancel(); }

bool AtomicFile::open()
{
    // Unbuffered: each write reaches the file system at once, so its error is seen.
    m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_failed = !m_open;
    return m_open;
}

bool AtomicFile::write(const char *data, qint64 size)
{
    if (!m_open || m_failed)
        return false;
    // A short count is a failure too; a size of zero writes nothing and succeeds.
    if (size > 0 && m_file.write(data, size) != size)
        m_failed = true;
    return !m_failed;
}

bool AtomicFile::setPermissions(QFileDevice::Permissions permissions)
{
    if (!m_open || !m_file.setPermissions(permissions))
        m_failed = true;
    return !m_failed;
}

bool AtomicFile::commit()
{
    if (!m_open)
        return false;
    // The order matters: fsync must see flushed data, and both must succeed before the rename, or
    // a crash could leave a renamed file whose content never reached the disk.
    if (m_failed || !m_file.flush() || ::fsync(m_file.handle()) != 0 || m_file.error() != QFileDevice::NoError) {
        cancel();
        return false;
    }
    // Cleared before the rename, so the destructor's cancel finds nothing pending, whether or not
    // the rename succeeds.
    m_open = false;
    return m_file.commit();
}

void AtomicFile::cancel()
{
    if (m_open) {
        // A cancelled commit removes the temporary file.
        m_file.cancelWriting();
        m_file.commit();
    }
    m_open = false;
    m_failed = true;
}

bool AtomicFile::writeWhole(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    AtomicFile file(path);
    if (!file.open())
        return false;
    if (permissions)
        file.setPermissions(permissions);
    file.write(bytes);
    return file.commit();
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    const bool ok = writeWhole(path, bytes);
    if (!ok && error)
        *error = QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden (kein Schreibrecht im Ordner "
                                "oder Datenträger voll). Die bisherige Datei bleibt unverändert.")
                     .arg(QFileInfo(path).fileName());
    return ok;
}

void AtomicFile::removeLeftovers(const QString &path)
{
    // The temporary name QSaveFile gives: the target's name, ".", six characters.
    const QFileInfo target(path);
    const QRegularExpression ours(
        QStringLiteral("\\A%1\\.[A-Za-z0-9]{6}\\z").arg(QRegularExpression::escape(target.fileName())));
    QDir folder = target.absoluteDir();
    for (const QFileInfo &entry : folder.entryInfoList({target.fileName() + QStringLiteral(".??????")},
                                                       QDir::Files | QDir::Hidden | QDir::System)) {
        if (ours.match(entry.fileName()).hasMatch() && entry.isFile() && !entry.isSymLink())
            QFile::remove(entry.absoluteFilePath());
    }
}
