#include "GifStructure.h"
#include "KinetelError.h"
#include <algorithm>

namespace {

// Bounds-checked view of the data: every read past the end fails the walk.
class Bytes {
public:
    explicit Bytes(const QByteArray &data) : m_data(data) {}
    qsizetype size() const { return m_data.size(); }
    quint8 at(qsizetype i) const
    {
        if (i < 0 || i >= m_data.size())
            throw KinetelError::invalidPicture();
        return quint8(m_data.constData()[i]);
    }
    quint16 word(qsizetype i) const { return quint16(at(i) | (at(i + 1) << 8)); }

private:
    const QByteArray &m_data;
};

// From a position on the last byte of a sub-block, over every following
// sub-block; ends on the last data byte before the terminator.
qsizetype skipSubBlocks(const Bytes &b, qsizetype p)
{
    // Each length byte sits at p + 1. With 2, a, b, 0 after p, the first pass adds 3 and lands on
    // b; the zero behind it ends the loop. An empty chain returns p unchanged.
    for (quint8 n = b.at(p + 1); n != 0; n = b.at(p + 1))
        p += n + 1;
    return p;
}

// Red is the lowest byte and blue the highest, the order applyFixUp uses to split the number
// again.
quint32 rgbNumber(const GifRgb &c) { return c.red + 256u * c.green + 65536u * c.blue; }

// The changed entry goes into this frame's table only: a later frame on the
// global table may draw the same index as an opaque colour and must see the
// file's colour there. The bytes stay those of the file, so reading them again
// gives the same frames.
void applyFixUp(const GifScreenInfo &screen, GifFrameInfo &f, const GifPalette &scratch,
                const GifFixUpOptions &options)
{
    if (!options.enabled || !f.transparent || (!f.localTable && !screen.globalTable))
        return;
    const GifRgb *table = f.localTable ? scratch.data() : screen.globalPalette.data();
    const int entries = f.localTable ? f.localEntries() : screen.globalEntries();
    const int index = f.transparentIndex;
    // An index outside the table has no entry to change; writing it would land
    // in the picture data behind the table.
    if (index >= entries)
        return;
    const GifRgb key = table[index];
    bool shared = false;
    for (int i = 0; i < entries && !shared; ++i)
        shared = i != index && table[i] == key;
    if (!shared)
        return;
    // The replacement must not equal another entry, or the colour key would hide
    // that entry's pixels as well.
    const quint32 wanted = options.useMaskColor ? options.maskColour
                                                : GifStructure::replacementColour(table, entries);
    const quint32 c = GifStructure::uniqueColour(wanted & 0xFFFFFF, table, entries, index);
    const GifRgb colour{quint8(c & 255), quint8((c >> 8) & 255), quint8((c >> 16) & 255)};
    f.palette[index] = colour;
}

void readTable(const Bytes &b, qsizetype at, int entries, GifPalette &into)
{
    // Reading the last byte first makes a cut-off table fail before any entry is changed.
    b.at(at + 3 * qsizetype(entries) - 1); // the whole table must be there
    for (int i = 0; i < entries; ++i)
        into[i] = GifRgb{b.at(at + 3 * i), b.at(at + 3 * i + 1), b.at(at + 3 * i + 2)};
}

} // namespace

// Half of the second largest colour number, duplicates counted. Two white entries give 16777215 /
// 2 = 8388607.5, rounded to the even 8388608, which is blue 128 without red or green. An empty
// table gives 0.
quint32 GifStructure::replacementColour(const GifRgb *table, int entries)
{
    std::vector<quint32> values(size_t(std::max(entries, 1)));
    std::transform(table, table + entries, values.begin(), rgbNumber);
    std::sort(values.begin(), values.end(), std::greater<>());
    const quint32 second = values.size() > 1 ? values[1] : values[0];
    const quint32 half = second / 2;
    // An odd number halves to x.5, which rounds to the even neighbour.
    return (second & 1) && (half & 1) ? half + 1 : half;
}

// Searches outward from the wanted number, upwards first: with 10 and 11 taken and 10 wanted, it
// tries 10, 11, then 9 and returns 9.
quint32 GifStructure::uniqueColour(quint32 wanted, const GifRgb *table, int entries, int skip)
{
    std::vector<quint32> taken;
    taken.reserve(size_t(std::max(entries, 0)));
    for (int i = 0; i < entries; ++i)
        if (i != skip)
            taken.push_back(rgbNumber(table[i]));
    std::sort(taken.begin(), taken.end());
    const auto isFree = [&](qint64 c) {
        // The signed 64-bit argument lets the search step below zero or above 0xFFFFFF and be
        // refused instead of wrapping round.
        return c >= 0 && c <= 0xFFFFFF && !std::binary_search(taken.begin(), taken.end(), quint32(c));
    };
    // At most 255 numbers are taken, so a free one lies within 256 steps.
    for (qint64 d = 0; d <= 0xFFFFFF; ++d) {
        if (isFree(qint64(wanted) + d))
            return quint32(qint64(wanted) + d);
        if (isFree(qint64(wanted) - d))
            return quint32(qint64(wanted) - d);
    }
    return wanted;
}

// Appends to frames without clearing them, so the caller empties the vector first. When a later
// part of the data throws, the frames already read stay in it.
void GifStructure::walk(const QByteArray &data, const GifFixUpOptions &options, GifScreenInfo &screen,
                        std::vector<GifFrameInfo> &frames)
{
    Bytes b(data);
    // Six bytes of signature and seven of screen descriptor must be there; the global table, if
    // present, starts right behind at 13.
    if (b.size() < 13 || !data.startsWith("GIF8"))
        throw KinetelError::invalidPicture();
    screen.width = b.word(6);
    screen.height = b.word(8);
    screen.packed = b.at(10);
    screen.globalTable = screen.packed & 0x80;
    screen.colourResolution = (screen.packed >> 4) & 7;
    screen.sortFlag = screen.packed & 0x08;
    screen.globalSizeBits = screen.packed & 7;
    screen.backgroundIndex = b.at(11);
    screen.aspectRatio = b.at(12);
    qsizetype pos = 13;
    if (screen.globalTable) {
        readTable(b, 13, screen.globalEntries(), screen.globalPalette);
        pos += 3 * screen.globalEntries();
    }

    const qsizetype size = b.size();
    bool ended = false;
    while (!ended && pos < size) {
        // Created before the extension scan, so a graphic control block found there belongs to the
        // next image. If several come first, the last one counts.
        GifFrameInfo f;
        // A copy as the table stands now, including replacements made for earlier frames.
        if (screen.globalTable)
            f.palette = screen.globalPalette;
        const qsizetype start = pos;
        qsizetype p = start;
        // Looks for the next image descriptor, stepping over known extensions as a whole so that a
        // 0x2C in their data is not taken for one. Running off the end throws.
        for (;;) {
            const quint8 byte = b.at(p);
            if (byte == 0x2C)
                break;
            if (byte == 0x21 && p + 1 < size) {
                switch (b.at(p + 1)) {
                case 0xFF:
                    // Byte p + 2 is the size and the eleven identifier bytes end at p + 13. The
                    // first sub-block's length is at p + 14, and adding it lands on that block's
                    // last byte, where skipSubBlocks expects to start.
                    p = skipSubBlocks(b, p + 14 + b.at(p + 14));
                    break;
                case 0xFE: {
                    qsizetype q = p + 2;
                    for (quint8 n = b.at(q); n != 0; n = b.at(q))
                        q += n + 1;
                    p = q;
                    break;
                }
                case 0xF9:
                    f.graphicControl = true;
                    f.controlPacked = b.at(p + 3);
                    f.delay = b.word(p + 4);
                    f.transparentIndex = b.at(p + 6);
                    f.disposal = (f.controlPacked >> 2) & 7;
                    f.userInput = f.controlPacked & 0x02;
                    f.transparent = f.controlPacked & 0x01;
                    // Moves onto the block's terminator; the ++p below then leaves the block.
                    p += 7;
                    break;
                case 0x01:
                    // The twelve bytes of the plain text header end at p + 14, so the text
                    // sub-blocks follow directly.
                    p = skipSubBlocks(b, p + 14);
                    break;
                default:
                    break;
                }
            }
            // A trailer byte counts only within the last five bytes; earlier ones are passed over
            // as stray data.
            if (b.at(p) == 0x3B && p >= size - 5) {
                ended = true;
                break;
            }
            ++p;
        }
        if (ended)
            break;

        // Image descriptor at p.
        f.descriptorPosition = p;
        f.left = b.word(p + 1);
        f.top = b.word(p + 3);
        f.width = b.word(p + 5);
        f.height = b.word(p + 7);
        const quint8 descriptorPacked = b.at(p + 9);
        f.packed = descriptorPacked;
        f.localTable = descriptorPacked & 0x80;
        f.interlace = descriptorPacked & 0x40;
        f.sortFlag = descriptorPacked & 0x20;
        f.localSizeBits = descriptorPacked & 7;
        qsizetype q = p + 10;
        GifPalette scratch{};
        if (f.localTable) {
            readTable(b, q, f.localEntries(), scratch);
            std::copy(scratch.begin(), scratch.begin() + f.localEntries(), f.palette.begin());
            f.localTablePosition = q;
            q += 3 * f.localEntries();
        }
        f.lzwMinimumCodeSize = b.at(q);
        // The code size byte comes directly before the first length byte, which makes it a valid
        // start for skipSubBlocks.
        q = skipSubBlocks(b, q);
        const qsizetype terminator = q + 1;
        b.at(terminator);
        applyFixUp(screen, f, scratch, options);
        f.spanStart = start;
        f.spanEnd = terminator;
        frames.push_back(std::move(f));
        pos = terminator + 1;
        // The trailer normally ends the walk here. Data that stops right after an image is
        // accepted too, through the loop condition.
        if (pos < size && b.at(pos) == 0x3B)
            break;
    }

    // A GIF without any image is no picture to show.
    if (frames.empty())
        throw KinetelError::invalidPicture();
    // Frames may be larger than the logical screen, so the limit applies to the greatest width and
    // greatest height together, even from different frames.
    int w = screen.width, h = screen.height;
    for (const GifFrameInfo &f : frames) {
        w = std::max(w, f.width);
        h = std::max(h, f.height);
    }
    // Rounded up to a multiple of 32, so 100 becomes 128. The product needs 64 bits: 65536 times
    // 65535 does not fit an int.
    const qint64 canvasWidth = (qint64(w) + 31) / 32 * 32;
    if (canvasWidth * h > kMaxPixels)
        throw KinetelError::invalidPicture();
}

// Writes header, colour table, optional graphic control, descriptor, image data and trailer. The
// frame's table always becomes the global one, whichever kind it was. An index outside frames
// throws from at().
QByteArray GifStructure::frameFile(const QByteArray &bytes, const std::vector<GifFrameInfo> &frames,
                                   int k, qsizetype *descriptorInFile)
{
    const GifFrameInfo &f = frames.at(size_t(k));
    const qsizetype d = f.descriptorPosition, e = f.spanEnd;
    // Position of the code size byte, behind the ten descriptor bytes and any local table.
    const qsizetype imageAt = d + 10 + (f.localTable ? 3 * qsizetype(f.localEntries()) : 0);
    if (bytes.size() < 13 || d < f.spanStart || d < 13 || imageAt > e || e > bytes.size())
        throw KinetelError::invalidPicture();
    const quint8 screenPacked = quint8(bytes[10]);
    int entries = 0;
    QByteArray out;
    out.reserve(13 + 3 * 256 + 8 + (e - d) + 2);
    out.append(bytes.constData(), 13);
    if (f.localTable) {
        entries = f.localEntries();
        // The header must announce the local table's size, since that table now stands in the
        // global place.
        out[10] = char(0x80 | f.localSizeBits);
    } else if (screenPacked & 0x80) {
        entries = 2 << (screenPacked & 7);
    }
    // The frame's own table, with its own fix-up; no other frame's reaches it.
    out.resize(13 + 3 * qsizetype(entries));
    // Taken after the resize, which may move the buffer; the appends below may move it again.
    char *table = out.data() + 13;
    for (int i = 0; i < entries; ++i) {
        const GifRgb &c = f.palette[size_t(i)];
        table[3 * i] = char(c.red);
        table[3 * i + 1] = char(c.green);
        table[3 * i + 2] = char(c.blue);
    }
    if (f.graphicControl) {
        // Rebuilt from the stored fields, low byte of the delay first: 300 becomes 0x2C, 0x01.
        const char control[8] = {'\x21', '\xF9', 4, char(f.controlPacked), char(f.delay & 0xFF),
                                 char(f.delay >> 8), char(f.transparentIndex), 0};
        out.append(control, 8);
    }
    const qsizetype descriptorAt = out.size();
    out.append(bytes.constData() + d, 10);
    // Clears the local table flag and its size bits, as no table follows the descriptor any more;
    // interlace and sort flags stay.
    if (f.localTable)
        out[out.size() - 1] = char(quint8(bytes[d + 9]) & 0x78);
    out.append(bytes.constData() + imageAt, e - imageAt);
    // Lets the caller patch the descriptor in the new file. With 256 entries and a graphic control
    // it lies at 13 + 768 + 8 = 789.
    if (descriptorInFile)
        *descriptorInFile = descriptorAt;
    // The copied data stopped before its terminator, so that zero is added here with the trailer.
    // The explicit length is needed because the first byte is zero.
    out.append("\x00\x3B", 2);
    return out;
}
