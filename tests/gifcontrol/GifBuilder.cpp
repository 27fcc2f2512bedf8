/*
 * Puts GIF files together in memory. The constructor writes the header and the global colour
 * table, each chained call appends one block to the same buffer, and bytes() returns the result
 * with or without the end mark. Blocks land in the order of the calls, so control() belongs right
 * before the image it is meant for. Images without a colour table of their own take their code
 * size from the global one.
 */
#include "GifBuilder.h"

namespace {

// GIF stores numbers low byte first: 300 becomes 2C 01. Anything above 16 bits is dropped.
void word(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

int GifBuilder::sizeBits(int entries)
{
    int n = 0;
    // Table sizes are powers of two from 2 to 256. Five colours give n = 2, a table of 8.
    while ((2 << n) < entries && n < 7)
        ++n;
    return n;
}

QByteArray GifBuilder::table(const QList<QRgb> &colours)
{
    QByteArray out;
    const int entries = 2 << sizeBits(int(colours.size()));
    for (int i = 0; i < entries; ++i) {
        // The file must hold as many entries as the size bits announce, so five colours are filled
        // up with black to eight.
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    return out;
}

QByteArray GifBuilder::subBlocks(const QByteArray &data)
{
    QByteArray out;
    // A length byte counts to 255 at most, so 600 bytes become chunks of 255, 255 and 90. Empty
    // input yields only the closing zero.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray part = data.mid(i, 255);
        out.append(char(part.size()));
        out.append(part);
    }
    out.append('\0');
    return out;
}

QByteArray GifBuilder::lzw(const QByteArray &indices, int n)
{
    // Literal codes only, with a clear code before the table would widen them.
    const int width = n + 1;
    const int clear = 1 << n, end = clear + 1;
    // With n = 2, codes are 3 bits wide, clear is 4, end is 5, and a new clear follows every 2
    // literals.
    const int run = std::max(1, (1 << n) - 2);
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    auto put = [&](int code) {
        // Codes are packed from the low bit up. Whole bytes leave at once, so fewer than 8 bits
        // wait here between calls.
        acc |= quint32(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    put(clear);
    int count = 0;
    for (char c : indices) {
        if (count == run) {
            put(clear);
            count = 0;
        }
        // Keeps a pixel from turning into the clear or end code: with n = 2, index 6 is written as
        // 2.
        put(quint8(c) & (clear - 1));
        ++count;
    }
    put(end);
    if (bits > 0)
        out.append(char(acc & 0xFF));
    return out;
}

GifBuilder::GifBuilder(int width, int height, const QList<QRgb> &globalTable, const char *version,
                       quint8 background)
{
    // Six bytes are read, so version must hold at least that many.
    m_bytes.append(version, 6);
    word(m_bytes, width);
    word(m_bytes, height);
    m_globalBits = sizeBits(int(globalTable.size()));
    m_bytes.append(char(globalTable.isEmpty() ? 0 : (0x80 | 0x70 | m_globalBits)));
    m_bytes.append(char(background));
    m_bytes.append('\0');
    if (!globalTable.isEmpty())
        m_bytes.append(table(globalTable));
}

GifBuilder &GifBuilder::loop(quint16 count)
{
    // A count of 0 means endless repetition.
    m_bytes.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    word(m_bytes, count);
    m_bytes.append('\0');
    return *this;
}

GifBuilder &GifBuilder::comment(const QByteArray &text)
{
    m_bytes.append("\x21\xFE", 2);
    m_bytes.append(subBlocks(text));
    return *this;
}

GifBuilder &GifBuilder::plainText(const QByteArray &text)
{
    m_bytes.append("\x21\x01\x0C", 3);
    m_bytes.append(QByteArray(12, '\x01'));
    m_bytes.append(subBlocks(text));
    return *this;
}

GifBuilder &GifBuilder::control(int disposal, quint16 delay, int transparentIndex)
{
    m_bytes.append("\x21\xF9\x04", 3);
    // Disposal 2 with transparency gives (2 << 2) | 1 = 9. Without transparency the index byte
    // below is 0 and has no meaning.
    m_bytes.append(char(((disposal & 7) << 2) | (transparentIndex >= 0 ? 1 : 0)));
    word(m_bytes, delay);
    m_bytes.append(char(transparentIndex >= 0 ? transparentIndex : 0));
    m_bytes.append('\0');
    return *this;
}

GifBuilder &GifBuilder::image(int left, int top, int width, int height, const QByteArray &indices,
                              const QList<QRgb> &localTable, bool interlace)
{
    m_bytes.append('\x2C');
    word(m_bytes, left);
    word(m_bytes, top);
    word(m_bytes, width);
    word(m_bytes, height);
    const int bits = localTable.isEmpty() ? m_globalBits : sizeBits(int(localTable.size()));
    m_bytes.append(char((localTable.isEmpty() ? 0 : (0x80 | bits)) | (interlace ? 0x40 : 0)));
    if (!localTable.isEmpty())
        m_bytes.append(table(localTable));
    QByteArray rows = indices;
    if (interlace) {
        rows.clear();
        // Interlaced rows are stored in four passes: for a height of 8 the order is 0, 4, 2, 6, 1,
        // 3, 5, 7.
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < height; y += step)
                rows.append(indices.mid(qsizetype(y) * width, width));
    }
    // GIF asks for a code size of at least 2, even where a two-colour table would need only 1.
    const int n = std::max(2, bits + 1);
    m_bytes.append(char(n));
    m_bytes.append(subBlocks(lzw(rows, n)));
    return *this;
}

GifBuilder &GifBuilder::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}

QByteArray GifBuilder::bytes(bool trailer) const
{
    return trailer ? m_bytes + QByteArray("\x3B", 1) : m_bytes;
}
