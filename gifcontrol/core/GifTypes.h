#pragma once
#include <QImage>
#include <QtGlobal>
#include <array>

struct GifRgb {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    bool operator==(const GifRgb &) const = default;
};

using GifPalette = std::array<GifRgb, 256>;

// The logical screen of a GIF as read from bytes 6-12 and the global table.
struct GifScreenInfo {
    int width = 0;
    int height = 0;
    quint8 packed = 0;
    bool globalTable = false;
    int colourResolution = 0;
    bool sortFlag = false;
    int globalSizeBits = 0;
    quint8 backgroundIndex = 0;
    quint8 aspectRatio = 0;
    GifPalette globalPalette{};

    int globalEntries() const { return 2 << globalSizeBits; }
};

// One frame: its descriptor, graphic-control values, palette and byte span.
struct GifFrameInfo {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    quint8 packed = 0;
    bool localTable = false;
    bool interlace = false;
    bool sortFlag = false;
    int localSizeBits = 0;
    qsizetype localTablePosition = 0;
    quint8 lzwMinimumCodeSize = 0;
    quint16 delay = 0;
    quint8 transparentIndex = 0;
    bool graphicControl = false; // a graphic control extension was met
    quint8 controlPacked = 0;    // its packed byte, as read
    int disposal = 0;
    bool userInput = false;
    bool transparent = false;
    GifPalette palette{};
    qsizetype spanStart = 0;
    qsizetype spanEnd = 0;
    qsizetype descriptorPosition = 0;
    // The frame's own rectangle, transparent pixels in the key colour.
    QImage picture;

    int localEntries() const { return 2 << localSizeBits; }
    GifRgb keyColour() const { return palette[transparentIndex]; }
};
