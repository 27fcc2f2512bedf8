#pragma once
#include <QByteArray>
#include <QList>
#include <QRgb>

// Writes GIF files block by block for the tests and the benchmark. Pixel data are
// real LZW streams (literal codes only), so any GIF decoder can read them.
class GifBuilder {
public:
    GifBuilder(int width, int height, const QList<QRgb> &globalTable = {}, const char *version = "GIF89a",
               quint8 background = 0);

    GifBuilder &loop(quint16 count);
    GifBuilder &comment(const QByteArray &text);
    GifBuilder &plainText(const QByteArray &text);
    // transparentIndex < 0: no transparency.
    GifBuilder &control(int disposal, quint16 delay, int transparentIndex = -1);
    // indices: one colour index a pixel, rows top to bottom.
    GifBuilder &image(int left, int top, int width, int height, const QByteArray &indices,
                      const QList<QRgb> &localTable = {}, bool interlace = false);
    GifBuilder &raw(const QByteArray &bytes);
    QByteArray bytes(bool trailer = true) const;

    // Size bits n of a table for that many entries (2^(n+1) >= entries).
    static int sizeBits(int entries);
    static QByteArray table(const QList<QRgb> &colours);
    static QByteArray lzw(const QByteArray &indices, int minimumCodeSize);
    static QByteArray subBlocks(const QByteArray &data);
    static QByteArray solid(int width, int height, char index) { return QByteArray(width * height, index); }

private:
    QByteArray m_bytes;
    int m_globalBits = 0;
};
