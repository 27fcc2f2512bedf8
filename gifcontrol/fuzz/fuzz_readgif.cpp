// libFuzzer target for the GIF block walk and the frame-file layout, the reader
// code that handles outside bytes. The platform's decoder is not driven here.
#include "GifStructure.h"
#include "KinetelError.h"
#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A frame file holds the header and screen, at most one colour table, the
// frame's own control block, its descriptor and image data, and the trailer:
// nothing the walk passed over.
void checkFrameFile(const QByteArray &bytes, const GifFrameInfo &f, const QByteArray &file, qsizetype d)
{
    check(file.left(6) == bytes.left(6));
    const quint8 packed = quint8(file[10]);
    const qsizetype table = (packed & 0x80) ? 3 * (qsizetype(2) << (packed & 7)) : 0;
    const qsizetype control = f.graphicControl ? 8 : 0;
    check(d == 13 + table + control);
    if (f.graphicControl)
        check(quint8(file[13 + table]) == 0x21 && quint8(file[14 + table]) == 0xF9);
    check(quint8(file[d]) == 0x2C && !(quint8(file[d + 9]) & 0x80));
    const qsizetype image = f.descriptorPosition + 10 + (f.localTable ? 3 * qsizetype(f.localEntries()) : 0);
    check(file.size() == d + 10 + (f.spanEnd - image) + 2);
    check(file.mid(d + 10, f.spanEnd - image) == bytes.mid(image, f.spanEnd - image));
    check(file.endsWith(QByteArray("\x00\x3B", 2)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool useMask : {false, true}) {
        const QByteArray &bytes = input;
        GifFixUpOptions options;
        options.useMaskColor = useMask;
        GifScreenInfo screen;
        std::vector<GifFrameInfo> frames;
        try {
            GifStructure::walk(bytes, options, screen, frames);
        } catch (const KinetelError &) {
        }
        // The walk never changes the bytes, so a second walk finds the same.
        {
            GifScreenInfo again;
            std::vector<GifFrameInfo> framesAgain;
            try {
                GifStructure::walk(bytes, options, again, framesAgain);
            } catch (const KinetelError &) {
            }
            check(framesAgain.size() == frames.size());
            for (size_t k = 0; k < frames.size(); ++k)
                check(framesAgain[k].palette == frames[k].palette);
        }
        // Frames found before a failure are kept, so their files must build too.
        for (int k = 0; k < int(frames.size()); ++k) {
            const GifFrameInfo &f = frames[size_t(k)];
            // A replaced transparent colour is one no other entry holds.
            if (f.transparent && (f.localTable || screen.globalTable)) {
                const int entries = f.localTable ? f.localEntries() : screen.globalEntries();
                bool shared = false;
                for (int i = 0; i < entries && f.transparentIndex < entries; ++i)
                    shared = shared || (i != f.transparentIndex && f.palette[size_t(i)] == f.keyColour());
                check(!shared);
            }
            try {
                qsizetype d = 0;
                const QByteArray file = GifStructure::frameFile(bytes, frames, k, &d);
                checkFrameFile(bytes, f, file, d);
            } catch (const KinetelError &) {
            }
        }
    }
    return 0;
}
