#pragma once
#include <QString>
#include <QTemporaryDir>

// A folder on a full file system, for the whole-file writers' failure paths: a
// small tmpfs is mounted there (the tests run as root) and filled to the last
// byte after prepare() has put the files that must survive. Where mounting is not
// possible, writes are made to fail instead (a zero file-size limit while a
// FullDisk::Writing guard lives), which gives the same failed write() calls.
//
//     FullDisk disk;
//     disk.prepare("emails.dat", "old\r\n");
//     { FullDisk::Writing full(disk); ok = LineFile::write(disk.path("emails.dat"), ...); }
class FullDisk {
public:
    FullDisk();
    ~FullDisk();

    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.path() + "/" + name; }
    bool mounted() const { return m_mounted; }
    // Writes a file while there is room yet; fills the disk on first Writing.
    bool prepare(const QString &name, const QByteArray &bytes);
    // Every file in the folder but the filler.
    QStringList files() const;

    class Writing {
    public:
        explicit Writing(FullDisk &disk);
        ~Writing();

    private:
        bool m_limited = false;
        unsigned long long m_oldSoft = 0;
        unsigned long long m_oldHard = 0;
    };

private:
    void fill();
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_filled = false;
};
