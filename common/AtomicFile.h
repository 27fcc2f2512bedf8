#pragma once
#include <QByteArray>
#include <QString>

// Whole-file rewrites: the bytes go to a temporary file beside the target, which
// is then renamed over it, so a failure or a kill leaves the old file whole.
namespace AtomicFile {

// False on failure, with *error (German) set; the old file is then unchanged.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}
