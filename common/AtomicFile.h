#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

// The one checked writer for whole files: the bytes go to a temporary file
// beside the target, every write and the final flush are checked (a full disk
// shows at write time, not after a "successful" commit), and only then is the
// temporary file renamed over the target. A failure leaves the old file as it was
// and no temporary file behind.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();  // cancels an uncommitted file

    bool open();
    // False once any write failed; later writes then do nothing.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Owner-only or other permissions of the new file.
    bool setPermissions(QFileDevice::Permissions permissions);
    bool commit();
    void cancel();
    bool failed() const { return m_failed; }

    // Writes bytes as the whole content of path; false on any failure.
    static bool writeWhole(const QString &path, const QByteArray &bytes,
                           QFileDevice::Permissions permissions = {});
    // The same, with *error (German) set on failure; the old file is then unchanged.
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // Removes the temporary files that writes of path left when the process was
    // killed between naming the finished temporary file and renaming it: names
    // path + "." + six letters or digits, beside path. Only call this while no
    // other process may be writing path.
    static void removeLeftovers(const QString &path);

private:
    QSaveFile m_file;
    bool m_open = false;
    bool m_failed = false;
};
