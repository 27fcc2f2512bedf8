/*
 * Makes writes into a temporary folder fail for lack of room. If the constructor can mount a 64
 * KiB tmpfs there, the first Writing guard fills it for good; otherwise a guard lowers the
 * process's file-size limit to zero and its destructor restores it. Files that must exist have to
 * be prepared before the first guard.
 */
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

FullDisk::FullDisk()
{
    m_mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k,mode=0700", "tmpfs", m_dir.path()}) == 0;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        QProcess::execute("umount", {"-l", m_dir.path()});
}

bool FullDisk::prepare(const QString &name, const QByteArray &bytes)
{
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList FullDisk::files() const
{
    QStringList out = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    out.removeAll(".filler");
    return out;
}

void FullDisk::fill()
{
    if (m_filled || !m_mounted)
        return;
    m_filled = true;
    QFile filler(path(".filler"));
    // Unbuffered, so that a write() result comes from the file system and not from Qt's buffer.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block.
    while (filler.write("x", 1) == 1) {
    }
}

FullDisk::Writing::Writing(FullDisk &disk)
{
    disk.fill();
    if (disk.mounted())
        return;
    // No mount here: a zero file-size limit makes every write to a file fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldSoft = limit.rlim_cur;
    m_oldHard = limit.rlim_max;
    // The hard limit stays, so the destructor can raise the soft one again without privileges.
    limit.rlim_cur = 0;
    m_limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FullDisk::Writing::~Writing()
{
    if (!m_limited)
        return;
    rlimit limit{};
    limit.rlim_cur = m_oldSoft;
    limit.rlim_max = m_oldHard;
    setrlimit(RLIMIT_FSIZE, &limit);
}
