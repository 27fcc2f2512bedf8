#pragma once
#include "GifTypes.h"
#include "KinetelExport.h"
#include <QByteArray>
#include <vector>

// What the transparent-colour fix-up may use as its replacement colour.
struct GifFixUpOptions {
    bool enabled = true;
    bool useMaskColor = false;
    quint32 maskColour = 0xFF00FF; // 0x00BBGGRR, system colours already translated
};

// The block walk over a GIF held in memory and the single-image frame files built
// from it. Pure byte work: no image data is decoded here, so it runs without a
// GUI and is what the fuzzer drives.
class MOXKINETEL_EXPORT GifStructure {
public:
    // Largest pixel count of a canvas (4 bytes a pixel: 256 MB); a side may take
    // any 16-bit value.
    static constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;

    // Reads the screen and every frame; each fix-up goes into its own frame's table,
    // never into the screen's palette or the bytes. Frames found before a failure stay
    // in frames. Throws KinetelError 481.
    static void walk(const QByteArray &bytes, const GifFixUpOptions &options, GifScreenInfo &screen,
                     std::vector<GifFrameInfo> &frames);

    // The single-image GIF file of frame k: header, the frame's colour table with
    // its own fix-up, its graphic control block, its descriptor and
    // image data, the trailer. What the walk passed over is left out.
    // descriptorInFile, when given, receives the offset of the descriptor in the file.
    static QByteArray frameFile(const QByteArray &bytes, const std::vector<GifFrameInfo> &frames,
                                int k, qsizetype *descriptorInFile = nullptr);

    // Half the second-largest entry (red + 256 green + 65536 blue), halves to even.
    static quint32 replacementColour(const GifRgb *table, int entries);
    // wanted, or the nearest number (wanted + 1, wanted - 1, wanted + 2, ...) that no
    // entry of the table other than skip holds.
    static quint32 uniqueColour(quint32 wanted, const GifRgb *table, int entries, int skip);
};
