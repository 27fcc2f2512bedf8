#pragma once
#include "GifStructure.h"
#include "GifTypes.h"
#include "KinetelExport.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <mutex>
#include <vector>

// Reads a GIF from a file, from the bytes it holds, or from a web address, and
// turns every frame into a picture of the frame's own rectangle by way of a
// single-image GIF file in the temporary folder.
class MOXKINETEL_EXPORT GifReader {
public:
    // Raised around a download.
    struct LoadingEvents {
        std::function<void()> startLoading;
        std::function<void()> finishedLoading;
        std::function<void()> errorLoading;
    };

    // Empty text: rebuild from GifBytes. A web address: download it. Otherwise the
    // file of that name. Throws KinetelError 481 on every failure; frames built
    // before it stay until the next FreeFrames.
    void ReadGif(const QString &text);
    // Releases the frames; with all also the stored bytes.
    void FreeFrames(bool all);

    static bool IsURL(const QString &text);
    static bool SourceExists(const QString &name);

    QByteArray GifBytes;
    GifScreenInfo screen;
    std::vector<GifFrameInfo> frames;
    GifPalette currentPalette{};

    int lastFrame() const { return int(frames.size()) - 1; }
    bool hasPictures() const { return !frames.empty() && !frames.front().picture.isNull(); }

    GifFixUpOptions fixUp;
    LoadingEvents events;
    // Called with each frame file while it exists (tests look at its bytes). The
    // frames are built on several threads: calls come one at a time, in any order.
    std::function<void(int frame, const QString &path)> frameFileObserver;

private:
    // More threads gain little once the temporary folder's file system is the
    // limit, and each holds its own frame buffers.
    static constexpr int kMaxThreads = 4;
    void readSource(const QString &text);
    void buildPictures();
    QImage buildPicture(int k, std::mutex &observerLock) const;
};
