// The block walk, the transparent-colour fix-up and the frame-file layout, on GIFs
// written byte by byte.
#include "GifBuilder.h"
#include "GifStructure.h"
#include "KinetelError.h"
#include <gtest/gtest.h>

namespace {

struct Walked {
    GifScreenInfo screen;
    std::vector<GifFrameInfo> frames;
};

Walked walk(const QByteArray &bytes, const GifFixUpOptions &options = {})
{
    Walked w;
    GifStructure::walk(bytes, options, w.screen, w.frames);
    return w;
}

int errorOf(QByteArray bytes)
{
    try {
        walk(bytes);
    } catch (const KinetelError &e) {
        EXPECT_EQ(e.source, "moxKinetel");
        EXPECT_EQ(e.description, QString::fromUtf8("Ungültiges Bild"));
        return e.number;
    }
    return 0;
}

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

const QList<QRgb> kFour = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

// A 2x2 GIF laid out by hand: global table, a looping block, a frame on the
// global table, then an interlaced frame with a local table and transparency.
QByteArray handMadeGif()
{
    return hex("474946383961" "02000200" "F0" "00" "00" // header, screen, packed, bg, aspect
               "FF0000" "0000FF"                        // global table, 2 entries
               "21FF0B4E45545343415045322E300301000000" // NETSCAPE2.0 loop block (19..37)
               "21F9040" "40A000000"                    // control: disposal 1, delay 10 (38..45)
               "2C00000000020002000" "0"                // descriptor (46..55)
               "02024C0100"                             // LZW size, one sub-block, terminator (56..60)
               "21F90409140001" "00"                    // control: disposal 2, delay 20, transparent 1 (61..68)
               "2C0100000001000200C1"                   // descriptor: local table, 4 entries, interlace (69..78)
               "00FF00FFFFFF000000102030"               // local table (79..90)
               "02014400"                               // LZW size, sub-block, terminator (91..94)
               "3B");
}

} // namespace

TEST(GifWalk, HeaderMustBeginWithGif8)
{
    const QByteArray body = GifBuilder(1, 1, kFour).image(0, 0, 1, 1, "\x01").bytes().mid(6);
    struct Case { QByteArray version; int error; } cases[] = {
        {"GIF87a", 0}, {"GIF89a", 0}, {"GIF8zz", 0}, {"GIF7 a", 481}, {"gif89a", 481}, {"\x89PNG\r\n", 481}};
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.version + body), c.error) << c.version.constData();
    EXPECT_EQ(errorOf(QByteArray()), 481);
    EXPECT_EQ(errorOf(QByteArray("GIF89a\x01\x00\x01\x00\x00\x00", 12)), 481);
}

TEST(GifWalk, ScreenFieldsAndOneFrameWithoutControlBlock)
{
    QByteArray gif = GifBuilder(7, 5, kFour, "GIF87a", 2).image(1, 2, 3, 2, GifBuilder::solid(3, 2, 1)).bytes();
    const Walked w = walk(gif);
    EXPECT_EQ(w.screen.width, 7);
    EXPECT_EQ(w.screen.height, 5);
    EXPECT_TRUE(w.screen.globalTable);
    EXPECT_EQ(w.screen.colourResolution, 7);
    EXPECT_EQ(w.screen.globalSizeBits, 1);
    EXPECT_EQ(w.screen.backgroundIndex, 2);
    EXPECT_EQ(w.screen.globalPalette[2], (GifRgb{0, 0, 255}));
    ASSERT_EQ(w.frames.size(), 1u);
    const GifFrameInfo &f = w.frames[0];
    EXPECT_EQ(f.left, 1);
    EXPECT_EQ(f.top, 2);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(f.delay, 0);
    EXPECT_FALSE(f.transparent);
    EXPECT_EQ(f.disposal, 0);
    EXPECT_EQ(f.spanStart, 13 + 12);
    EXPECT_EQ(f.palette[1], (GifRgb{0, 255, 0}));
}

TEST(GifWalk, ControlBlockAndDescriptorFields)
{
    QByteArray gif = handMadeGif();
    const Walked w = walk(gif);
    ASSERT_EQ(w.frames.size(), 2u);
    const GifFrameInfo &a = w.frames[0], &b = w.frames[1];
    EXPECT_EQ(a.spanStart, 19);
    EXPECT_EQ(a.spanEnd, 60);
    EXPECT_EQ(a.disposal, 1);
    EXPECT_EQ(a.delay, 10);
    EXPECT_FALSE(a.transparent);
    EXPECT_FALSE(a.localTable);
    EXPECT_EQ(a.lzwMinimumCodeSize, 2);
    EXPECT_EQ(b.spanStart, 61);
    EXPECT_EQ(b.spanEnd, 94);
    EXPECT_EQ(b.disposal, 2);
    EXPECT_EQ(b.delay, 20);
    EXPECT_TRUE(b.transparent);
    EXPECT_EQ(b.transparentIndex, 1);
    EXPECT_TRUE(b.localTable);
    EXPECT_TRUE(b.interlace);
    EXPECT_EQ(b.localSizeBits, 1);
    EXPECT_EQ(b.localTablePosition, 79);
    EXPECT_EQ(b.packed, 0xC1);
    EXPECT_EQ(b.palette[3], (GifRgb{0x10, 0x20, 0x30}));
}

TEST(GifWalk, ExtensionsBetweenFramesAndTrailerBytes)
{
    // A comment whose text holds 0x3B bytes long before the end of the data.
    QByteArray semicolons(40, ';');
    GifBuilder base(4, 4, kFour);
    base.loop(0).control(0, 5).image(0, 0, 4, 4, GifBuilder::solid(4, 4, 0));
    base.comment(semicolons).plainText("Hallo;Welt").comment("x").control(2, 7, 3);
    base.image(1, 1, 2, 2, GifBuilder::solid(2, 2, 2));
    base.raw(hex("21AA033B3B3B00")); // an unknown extension full of trailer bytes
    base.image(0, 0, 1, 1, "\x01");
    QByteArray gif = base.bytes();
    const Walked w = walk(gif);
    ASSERT_EQ(w.frames.size(), 3u);
    EXPECT_EQ(w.frames[0].delay, 5);
    EXPECT_EQ(w.frames[1].delay, 7);
    EXPECT_EQ(w.frames[1].left, 1);
    EXPECT_EQ(w.frames[1].transparentIndex, 3);
    EXPECT_EQ(w.frames[2].width, 1);
    // A frame without its own control block starts clean.
    EXPECT_EQ(w.frames[2].delay, 0);
    EXPECT_FALSE(w.frames[2].transparent);

    // A trailer where the next frame's blocks would begin ends the walk, even with
    // a whole frame behind it.
    GifBuilder cut(4, 4, kFour);
    cut.image(0, 0, 1, 1, "\x01").raw(";").image(0, 0, 2, 2, GifBuilder::solid(2, 2, 1));
    QByteArray early = cut.bytes();
    EXPECT_EQ(walk(early).frames.size(), 1u);
}

TEST(GifWalk, TruncationAtEveryLengthFailsCleanly)
{
    GifBuilder b(6, 6, kFour);
    b.loop(3).control(1, 4, 2).image(0, 0, 6, 6, GifBuilder::solid(6, 6, 1));
    b.comment("abc").control(2, 4).image(1, 1, 3, 3, GifBuilder::solid(3, 3, 2), {qRgb(1, 2, 3), qRgb(4, 5, 6)});
    const QByteArray full = b.bytes();
    int succeeded = 0;
    for (qsizetype len = 0; len < full.size(); ++len) {
        QByteArray part = full.left(len);
        Walked w;
        try {
            GifStructure::walk(part, {}, w.screen, w.frames);
        } catch (const KinetelError &e) {
            EXPECT_EQ(e.number, 481) << len;
            continue;
        }
        ++succeeded;
        for (int k = 0; k < int(w.frames.size()); ++k) {
            EXPECT_LT(w.frames[k].spanEnd, len);
            EXPECT_FALSE(GifStructure::frameFile(part, w.frames, k).isEmpty());
        }
    }
    // Without the trailer, and cut right after the first frame, the data still read.
    EXPECT_EQ(succeeded, 2);
}

TEST(GifWalk, AnySixteenBitSideWithinThePixelLimit)
{
    // The canvas is the widest side rounded up to 32 pixels; 64 Mi pixels at most.
    struct Case { int screenW, screenH, frameW, frameH, error; } cases[] = {
        {65535, 1, 65535, 1, 0},      {1, 65535, 1, 65535, 0},     {65535, 16, 16, 16, 0},
        {16, 16, 65535, 1024, 0},     {16, 16, 65535, 1025, 481},  {16, 16, 8192, 8192, 0},
        {16, 16, 8193, 8192, 481},    {65535, 65535, 1, 1, 481},
    };
    for (const Case &c : cases) {
        const QByteArray gif = GifBuilder(c.screenW, c.screenH, kFour).image(0, 0, c.frameW, c.frameH, "").bytes();
        EXPECT_EQ(errorOf(gif), c.error) << c.screenW << "x" << c.screenH << " " << c.frameW << "x" << c.frameH;
    }
    // Screen and trailer, no image at all.
    EXPECT_EQ(errorOf(GifBuilder(4, 4, kFour).bytes()), 481);
}

TEST(GifFixUp, ReplacementColourIsHalfTheSecondLargest)
{
    struct Case { QList<QRgb> table; quint32 expected; } cases[] = {
        // second largest 65280 (green) -> 32640
        {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)}, 32640},
        // two equal largest: the second of them counts; 16777215 / 2 = 8388607.5 -> 8388608
        {{qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)}, 8388608},
        // below the largest (0x090000): 65281 / 2 = 32640.5 -> 32640 (even), 65283 -> 32642
        {{qRgb(1, 255, 0), qRgb(0, 0, 9), qRgb(0, 0, 0), qRgb(0, 0, 0)}, 32640},
        {{qRgb(3, 255, 0), qRgb(0, 0, 9), qRgb(0, 0, 0), qRgb(0, 0, 0)}, 32642},
        {{qRgb(0, 0, 9), qRgb(0, 0, 9), qRgb(0, 0, 0), qRgb(0, 0, 0)}, 294912},
    };
    for (const Case &c : cases) {
        std::vector<GifRgb> t;
        for (QRgb v : c.table)
            t.push_back(GifRgb{quint8(qRed(v)), quint8(qGreen(v)), quint8(qBlue(v))});
        EXPECT_EQ(GifStructure::replacementColour(t.data(), int(t.size())), c.expected);
    }
}

TEST(GifFixUp, SharedTransparentColourIsReplacedInThePalettesNotTheBytes)
{
    const QList<QRgb> table = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    GifBuilder b(2, 2, table);
    b.control(0, 0, 2).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 2)).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 0));
    const QByteArray gif = b.bytes();
    const QByteArray before = gif;
    const Walked w = walk(gif);
    const GifRgb c{128, 127, 0}; // 32640
    EXPECT_EQ(w.frames[0].palette[2], c);
    // The fix-up stays in its frame: the screen's table and a later frame on it
    // keep the file's colour.
    EXPECT_EQ(w.screen.globalPalette[2], (GifRgb{255, 0, 0}));
    EXPECT_EQ(w.frames[1].palette[2], (GifRgb{255, 0, 0}));
    // The bytes stay the file's, so a second walk gives the same tables.
    EXPECT_EQ(gif, before);
    const Walked again = walk(gif);
    EXPECT_EQ(again.frames[0].palette, w.frames[0].palette);
    EXPECT_EQ(again.frames[1].palette, w.frames[1].palette);

    // With the mask colour.
    GifFixUpOptions options;
    options.useMaskColor = true;
    options.maskColour = 0x00FF00FF;
    EXPECT_EQ(walk(gif, options).frames[0].palette[2], (GifRgb{255, 0, 255}));
}

TEST(GifFixUp, ReplacementNeverEqualsAnotherEntry)
{
    const QRgb black = qRgb(0, 0, 0), grey85 = qRgb(85, 85, 85), grey170 = qRgb(170, 170, 170);
    struct Case {
        const char *name;
        QList<QRgb> table;
        int key;
        bool useMask;
        quint32 mask;
        GifRgb expected;
    } cases[] = {
        // Half of 0xAAAAAA is 0x555555, entry 2: the next number up is free.
        {"half lands on an entry", {black, black, grey85, grey170, grey170, black, black, black}, 0, false, 0,
         {86, 85, 85}},
        // 0x555555 and 0x555556 taken: one down.
        {"one up taken too", {black, black, grey85, grey170, grey170, qRgb(86, 85, 85), black, black}, 0, false, 0,
         {84, 85, 85}},
        // Half of 1 rounds to 0 (black, taken); 1 taken, -1 outside: 2.
        {"nothing below zero", {black, black, qRgb(1, 0, 0), qRgb(1, 0, 0)}, 0, false, 0, {2, 0, 0}},
        {"mask colour on an entry", {black, black, qRgb(255, 0, 255), grey85}, 1, true, 0xFF00FF, {0, 1, 255}},
        // White taken, nothing above it: 0xFFFFFE.
        {"white mask beside white", {qRgb(255, 255, 255), black, black, grey85}, 1, true, 0xFFFFFF,
         {254, 255, 255}},
    };
    for (const Case &c : cases) {
        GifBuilder b(2, 1, c.table);
        const QByteArray gif = b.control(0, 0, c.key).image(0, 0, 2, 1, QByteArray(2, '\x03')).bytes();
        GifFixUpOptions options;
        options.useMaskColor = c.useMask;
        options.maskColour = c.mask;
        const Walked w = walk(gif, options);
        EXPECT_EQ(w.frames[0].palette[size_t(c.key)], c.expected) << c.name;
        const char entry[3] = {char(c.expected.red), char(c.expected.green), char(c.expected.blue)};
        EXPECT_EQ(GifStructure::frameFile(gif, w.frames, 0).mid(13 + 3 * c.key, 3), QByteArray(entry, 3))
            << c.name;
    }
}

TEST(GifFixUp, EachFrameFileCarriesOnlyItsOwnFixUp)
{
    // Frame 0 is black with grey 85 as its key; frame 1's key is black, shared
    // with entry 1, so its fix-up changes entry 0 for frame 1 alone.
    const QList<QRgb> table = {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170),
                               qRgb(170, 170, 170), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)};
    GifBuilder b(2, 1, table);
    b.control(0, 0, 2).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    b.control(0, 0, 0).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    b.image(0, 0, 2, 1, QByteArray("\x00\x00", 2));
    QByteArray gif = b.bytes();
    const Walked w = walk(gif);
    ASSERT_EQ(w.frames.size(), 3u);
    const QByteArray file0 = GifStructure::frameFile(gif, w.frames, 0);
    const QByteArray file1 = GifStructure::frameFile(gif, w.frames, 1);
    const QByteArray file2 = GifStructure::frameFile(gif, w.frames, 2);
    EXPECT_EQ(file0.mid(13, 9).toHex(), QByteArray("000000000000555555"));
    EXPECT_EQ(file1.mid(13, 9).toHex(), QByteArray("565555000000555555"));
    EXPECT_EQ(file2.mid(13, 3).toHex(), QByteArray("000000")); // a later frame sees the file's black
    EXPECT_EQ(gif.mid(13, 3).toHex(), QByteArray("000000")); // the file's own bytes stay
}

TEST(GifFrameFile, EndsWithTheFramesOwnDataAndTheTrailer)
{
    const QList<QRgb> table = {qRgb(1, 2, 3), qRgb(4, 5, 6)};
    const QByteArray first = GifBuilder(2, 2, table).control(0, 7).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 1)).bytes(false);
    const QByteArray second = GifBuilder(3, 3, {qRgb(7, 8, 9), qRgb(10, 11, 12)})
                                  .control(1, 9, 0).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 1)).bytes();
    GifBuilder junk(2, 2, table);
    junk.image(0, 0, 1, 1, "\x01").raw("JUNK\x00\x00JUNK").comment("note").image(1, 1, 1, 1, "\x00");
    GifBuilder extensions(2, 2, table);
    extensions.loop(0).image(0, 0, 1, 1, "\x01").plainText("Text").control(0, 3).comment("c").control(2, 4, 1)
        .image(0, 0, 2, 2, GifBuilder::solid(2, 2, 0), {qRgb(20, 20, 20), qRgb(30, 30, 30)});
    struct Case { const char *name; QByteArray gif; int frames; QByteArray control1; } cases[] = {
        // A second picture appended without the first one's trailer.
        {"appended picture", first + second, 2, QByteArray::fromHex("21F9040509000000")},
        {"junk between frames", junk.bytes(), 2, {}},
        // Several control blocks before one image: the last one counts.
        {"extensions before a local-table frame", extensions.bytes(), 2, QByteArray::fromHex("21F9040904000100")},
    };
    for (const Case &c : cases) {
        QByteArray gif = c.gif;
        const Walked w = walk(gif);
        ASSERT_EQ(int(w.frames.size()), c.frames) << c.name;
        const GifFrameInfo &f = w.frames[1];
        qsizetype d = 0;
        const QByteArray file = GifStructure::frameFile(gif, w.frames, 1, &d);
        const int entries = 2;
        // Header and screen, one table, the control block, the descriptor on.
        EXPECT_EQ(file.left(10), gif.left(10)) << c.name;
        EXPECT_EQ(file.mid(13 + 3 * entries, d - 13 - 3 * entries).toHex(), c.control1.toHex()) << c.name;
        const qsizetype image = f.descriptorPosition + 10 + (f.localTable ? 3 * f.localEntries() : 0);
        EXPECT_EQ(file.mid(d, 9), gif.mid(f.descriptorPosition, 9)) << c.name;
        EXPECT_EQ(file.mid(d + 10), gif.mid(image, f.spanEnd - image) + QByteArray("\x00\x3B", 2)) << c.name;
        EXPECT_FALSE(file.contains("JUNK")) << c.name;
        EXPECT_FALSE(file.contains("note")) << c.name;
        EXPECT_EQ(file.indexOf("GIF8", 1), -1) << c.name;
    }
}

TEST(GifFixUp, LeavesUniqueColoursOutOfRangeIndexesAndSwitchedOffAlone)
{
    const QList<QRgb> shared = {qRgb(9, 9, 9), qRgb(9, 9, 9)};
    struct Case { const char *name; QList<QRgb> global; int transparent; bool enabled; } cases[] = {
        {"unique colour", kFour, 1, true},
        {"index beyond a two-entry table", shared, 5, true},
        {"fix-up switched off", shared, 1, false},
    };
    for (const Case &c : cases) {
        GifBuilder b(2, 2, c.global);
        QByteArray gif = b.control(0, 0, c.transparent).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 0)).bytes();
        const QByteArray before = gif;
        GifFixUpOptions options;
        options.enabled = c.enabled;
        walk(gif, options);
        EXPECT_EQ(gif, before) << c.name;
    }
}

TEST(GifFixUp, LocalTableIsFixedWhereItLies)
{
    const QList<QRgb> local = {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 40), qRgb(0, 0, 20)};
    GifBuilder b(2, 2, kFour);
    b.control(0, 0, 1).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 1), local);
    QByteArray gif = b.bytes();
    const QByteArray before = gif;
    const Walked w = walk(gif);
    EXPECT_EQ(w.frames[0].localTablePosition, 25 + 8 + 10);
    // Second largest 0x140000 = 1310720 -> 655360 = blue 10, in the frame's own
    // table and its file; the global table and the stored bytes stay.
    EXPECT_EQ(w.frames[0].palette[1], (GifRgb{0, 0, 10}));
    EXPECT_EQ(w.screen.globalPalette[1], (GifRgb{0, 255, 0}));
    EXPECT_EQ(GifStructure::frameFile(gif, w.frames, 0).mid(13, 12), hex("00000000000A000028000014"));
    EXPECT_EQ(gif, before);
}

TEST(GifFrameFile, GoldenBytesForGlobalAndLocalTableFrames)
{
    QByteArray gif = handMadeGif();
    const Walked w = walk(gif);
    // The loop block the walk passed over stays out.
    const QByteArray frame0 = hex("474946383961" "02000200F00000" "FF00000000FF"
                                  "21F904040A000000" "2C00000000020002000" "0" "02024C01"
                                  "003B");
    const QByteArray frame1 = hex("474946383961" "02000200" "81" "0000"  // byte 10 := 0x80 | m
                                  "00FF00FFFFFF000000102030"            // the frame's palette
                                  "21F9040914000100" "2C0100000001000200" "40" // local bits cleared, interlace kept
                                  "020144"
                                  "003B");
    qsizetype d0 = 0, d1 = 0;
    EXPECT_EQ(GifStructure::frameFile(gif, w.frames, 0, &d0).toHex(), frame0.toHex());
    EXPECT_EQ(GifStructure::frameFile(gif, w.frames, 1, &d1).toHex(), frame1.toHex());
    EXPECT_EQ(d0, 13 + 6 + 8);
    EXPECT_EQ(d1, 13 + 12 + 8);
    // The stored bytes keep the packed bytes as read.
    EXPECT_EQ(quint8(gif[10]), 0xF0);
    EXPECT_EQ(quint8(gif[78]), 0xC1);
}

TEST(GifFrameFile, MixedTablesGiveExactlyOneTableOfTheRightSize)
{
    const QList<QRgb> two = {qRgb(1, 2, 3), qRgb(4, 5, 6)};
    QList<QRgb> eight;
    for (int i = 0; i < 8; ++i)
        eight << qRgb(10 * i, 0, 255 - i);
    // Local, global, local of another size, global after a comment, local again.
    GifBuilder b(4, 4, kFour);
    b.control(0, 3).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 1), two);
    b.control(1, 3).image(1, 1, 2, 2, GifBuilder::solid(2, 2, 3));
    b.image(0, 0, 4, 4, GifBuilder::solid(4, 4, 7), eight, true);
    b.comment("zwischen").control(2, 3, 0).image(0, 0, 4, 4, GifBuilder::solid(4, 4, 2));
    b.image(0, 0, 1, 1, "\x01", two);
    QByteArray gif = b.bytes();
    const Walked w = walk(gif);
    struct Case { int frame; int entries; } cases[] = {{0, 2}, {1, 4}, {2, 8}, {3, 4}, {4, 2}};
    ASSERT_EQ(w.frames.size(), std::size(cases));
    for (const Case &c : cases) {
        qsizetype d = 0;
        const QByteArray file = GifStructure::frameFile(gif, w.frames, c.frame, &d);
        const quint8 packed = quint8(file[10]);
        // One table, right after the screen, of the frame's own size and colours.
        EXPECT_TRUE(packed & 0x80) << c.frame;
        EXPECT_EQ(2 << (packed & 7), c.entries) << c.frame;
        for (int i = 0; i < c.entries; ++i) {
            const GifRgb &p = w.frames[size_t(c.frame)].palette[size_t(i)];
            const GifRgb inFile{quint8(file[13 + 3 * i]), quint8(file[14 + 3 * i]), quint8(file[15 + 3 * i])};
            EXPECT_EQ(inFile, p) << c.frame << " entry " << i;
        }
        // No local table behind the descriptor, which follows its own blocks.
        ASSERT_EQ(quint8(file[d]), 0x2C) << c.frame;
        EXPECT_FALSE(quint8(file[d + 9]) & 0x80) << c.frame;
        EXPECT_EQ(quint8(file[d + 10]), w.frames[size_t(c.frame)].lzwMinimumCodeSize) << c.frame;
        EXPECT_EQ(file.right(2), hex("003B")) << c.frame;
        // Exactly one image descriptor in the blocks before the image data.
        EXPECT_EQ(file.mid(13 + 3 * c.entries, d - 13 - 3 * c.entries).count(char(0x2C)), 0) << c.frame;
    }
}
