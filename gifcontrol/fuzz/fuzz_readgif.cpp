// libFuzzer target for the GIF block walk and the frame-file layout, the reader
// code that handles outside bytes. The platform's decoder is not driven here.
#include "GifStructure.h"
#include "KinetelError.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool useMask : {false, true}) {
        QByteArray bytes = input;
        GifFixUpOptions options;
        options.useMaskColor = useMask;
        GifScreenInfo screen;
        std::vector<GifFrameInfo> frames;
        try {
            GifStructure::walk(bytes, options, screen, frames);
        } catch (const KinetelError &) {
        }
        // Frames found before a failure are kept, so their files must build too.
        for (int k = 0; k < int(frames.size()); ++k) {
            try {
                const QByteArray file = GifStructure::frameFile(bytes, frames, k);
                if (file.size() < 17)
                    __builtin_trap();
            } catch (const KinetelError &) {
            }
        }
    }
    return 0;
}
