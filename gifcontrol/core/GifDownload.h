#pragma once
#include <QString>

class QIODevice;

// Fetches an http or https address into a device. Only those two schemes, also
// on redirects; certificates are checked; slow or oversized downloads fail.
class GifDownload {
public:
    static constexpr qint64 kMaxBytes = qint64(64) * 1024 * 1024;

    // True when the whole body arrived with a success status.
    static bool fetch(const QString &address, QIODevice &into);
};
