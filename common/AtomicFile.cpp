#include "common/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    // Never a direct write into the old file, which a failure would leave half written.
    f.setDirectWriteFallback(false);
    // flush() before commit(): a failing last flush (full disk) must not be renamed over the old file.
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() && f.commit();
    if (!ok) {
        f.cancelWriting();
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden (kein Schreibrecht im Ordner "
                                    "oder Datenträger voll). Die bisherige Datei bleibt unverändert.")
                         .arg(QFileInfo(path).fileName());
    }
    return ok;
}

}
