#include "common/ProgramFolderLock.h"

#include "common/AtomicFile.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QLockFile>

#include <memory>

namespace ProgramFolderLock {

namespace {

std::unique_ptr<QLockFile> &held()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

}  // namespace

QString acquire()
{
    release();
    auto lock = std::make_unique<QLockFile>(ProgramFolder::file(QString::fromLatin1(kFileName)));
    // Held for the whole run, however long: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return {};  // no lock possible here (read-only folder): nothing to guard either
        qint64 pid = 0;
        QString host, application;
        lock->getLockInfo(&pid, &host, &application);
        return QStringLiteral("Orvane-Newsletter läuft bereits mit dem Programmordner\r%1\r(Prozess %2).\r\r"
                              "Zwei Programme auf denselben Daten würden sich gegenseitig die Empfängerliste "
                              "überschreiben. Bitte verwenden Sie das bereits geöffnete Fenster.")
            .arg(QDir::toNativeSeparators(ProgramFolder::path()))
            .arg(pid);
    }
    held() = std::move(lock);
    // Only this copy writes here now, so a temporary list file is a killed copy's leftover.
    for (const char *name : {"emails.dat", "email_daten.dat"})
        AtomicFile::removeLeftovers(ProgramFolder::file(QString::fromLatin1(name)));
    return {};
}

void release() { held().reset(); }

}  // namespace ProgramFolderLock
