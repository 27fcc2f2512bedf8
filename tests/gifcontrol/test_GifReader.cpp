// Reading from files, stored bytes and web addresses; the frame files on disk.
#include "GifBuilder.h"
#include "GifReader.h"
#include "GifStructure.h"
#include "GifTestSupport.h"
#include "KinetelError.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The four colours differ from each other, so a wrong index shows up as a wrong colour, and a
// transparent index into this table needs no replacement colour.
const QList<QRgb> kFour = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
// Neither colour occurs in kFour, so a frame painted from the wrong table cannot pass the pixel
// checks.
const QList<QRgb> kLocal = {qRgb(10, 20, 30), qRgb(40, 50, 60)};

// Colour indices that move on by one per pixel and by two per row. With four colours, row 0 of a
// five-pixel frame is 0 1 2 3 0 and row 1 is 2 3 0 1 2, so neighbouring rows differ. With two
// colours the row step cancels out and every row is 0 1 0 1.
QByteArray pattern(int w, int h, int colours)
{
    QByteArray out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.append(char((x + 2 * y) % colours));
    return out;
}

// Three frames: full screen on the global table, a small offset frame with a
// local table, and an interlaced transparent frame.
QByteArray threeFrames()
{
    GifBuilder b(5, 9, kFour);
    b.loop(0).control(0, 10).image(0, 0, 5, 9, pattern(5, 9, 4));
    b.control(1, 20).image(2, 3, 2, 2, pattern(2, 2, 2), kLocal);
    // Nine rows are enough to use all four interlace passes, which store the rows as 0 8, 4, 2 6,
    // 1 3 5 7. Left in that order, row 1 would show row 8, which starts with index 0 instead of 2.
    // Index 3 is white and unique in kFour, so its pixels still compare as white although they are
    // transparent.
    b.control(0, 30, 3).image(0, 0, 5, 9, pattern(5, 9, 4), {}, true);
    return b.bytes();
}

// Turns the outcome of a read into a number, 0 for success, so that failures can be compared like
// values. An empty text makes the reader work on the GifBytes it already holds. The reader is
// passed by reference, so a test can look at what a failed read left behind. Other exception types
// pass through and fail the test.
int readError(GifReader &reader, const QString &text)
{
    try {
        reader.ReadGif(text);
    } catch (const KinetelError &e) {
        return e.number;
    }
    return 0;
}

} // namespace

TEST(GifReader, FramePicturesAreTheFramesOwnRectangles)
{
    ScopedTempFolder temp;
    QTemporaryDir dir;
    const QString file = dir.filePath("three.gif");
    writeAllTo(file, threeFrames());
    GifReader reader;
    ASSERT_EQ(readError(reader, file), 0);
    ASSERT_EQ(reader.lastFrame(), 2);
    const QByteArray full = pattern(5, 9, 4), small = pattern(2, 2, 2);
    // The cases point at the index arrays and tables instead of copying them, so both arrays must
    // outlive the loop. The third case expects rows in display order, although that frame is
    // stored interlaced.
    struct Case { int frame; int w, h; const QByteArray *indices; const QList<QRgb> *table; } cases[] = {
        {0, 5, 9, &full, &kFour}, {1, 2, 2, &small, &kLocal}, {2, 5, 9, &full, &kFour}};
    for (const Case &c : cases) {
        const QImage &pic = reader.frames[c.frame].picture;
        ASSERT_EQ(pic.size(), QSize(c.w, c.h)) << c.frame;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(rgbAt(pic, x, y), (*c.table)[quint8(c.indices->at(y * c.w + x))] & 0xFFFFFFu)
                    << "frame " << c.frame << " at " << x << "," << y;
    }
    EXPECT_EQ(reader.frames[1].left, 2);
    EXPECT_EQ(reader.frames[2].transparent, true);
    EXPECT_TRUE(temp.entries().isEmpty());

    // A frame larger than the logical screen and placed off its origin keeps its
    // whole rectangle.
    GifBuilder big(3, 3, kFour);
    // Columns 2 to 7 and rows 1 to 4 on a 3x3 screen: clipping to the screen would leave a 1x2
    // picture.
    big.image(2, 1, 6, 4, pattern(6, 4, 4));
    reader.GifBytes = big.bytes();
    ASSERT_EQ(readError(reader, QString()), 0);
    const QImage &pic = reader.frames[0].picture;
    ASSERT_EQ(pic.size(), QSize(6, 4));
    // The corner furthest outside the screen: (5 + 2 * 3) % 4 = 3, white.
    EXPECT_EQ(rgbAt(pic, 5, 3), kFour[(5 + 6) % 4] & 0xFFFFFFu);
    EXPECT_EQ(rgbAt(pic, 0, 0), kFour[0] & 0xFFFFFFu);
}

TEST(GifReader, TransparentPixelsCarryTheKeyColour)
{
    ScopedTempFolder temp;
    // Index 1 is transparent and its colour also sits at index 0: the fix-up gives
    // it half the second-largest entry, 460551 / 2 -> 230276 = (132, 131, 3).
    const QList<QRgb> table = {qRgb(0, 200, 0), qRgb(0, 200, 0), qRgb(0, 0, 100), qRgb(7, 7, 7)};
    GifBuilder b(4, 1, table);
    // The length is given because the first index is a zero byte, which would otherwise end the
    // string at once.
    b.control(0, 0, 1).image(0, 0, 4, 1, QByteArray("\x00\x01\x02\x01", 4));
    GifReader reader;
    reader.GifBytes = b.bytes();
    ASSERT_EQ(readError(reader, QString()), 0);
    const GifRgb key = reader.frames[0].keyColour();
    // The number holds red in its lowest byte: 230276 is 0x038384, so red is 0x84, green 0x83 and
    // blue 0x03.
    EXPECT_EQ(key, (GifRgb{132, 131, 3}));
    const QImage &pic = reader.frames[0].picture;
    // Pixels 0 and 1 had the same green in the file. Only the one with the transparent index takes
    // the new key, which is what lets the two be told apart in the decoded picture.
    const unsigned expected[] = {0x00C800u, 0x848303u, 0x000064u, 0x848303u};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(rgbAt(pic, x, 0), expected[x]) << x;
}

TEST(GifReader, FrameFilesAreExclusiveAndAlwaysDeleted)
{
    ScopedTempFolder temp;
    GifBuilder b(2, 2, kFour);
    // Over a hundred frames give frame numbers of one, two and three digits, and every odd frame
    // brings a local table, so both kinds of table source go through the file writing.
    for (int k = 0; k < 103; ++k)
        b.control(0, 1).image(0, 0, 1, 1, QByteArray(1, char(k % 4)), k % 2 ? kLocal : QList<QRgb>());
    GifReader reader;
    reader.GifBytes = b.bytes();
    QStringList names(103);
    QList<QByteArray> contents(103);
    int calls = 0;
    // The observer has to run while the frame's file still exists, since it reads the permissions
    // and the contents from disk. Results are stored by frame number, so the checks below do not
    // depend on the order of the calls.
    reader.frameFileObserver = [&](int k, const QString &path) {
        const QFileInfo info(path);
        ++calls;
        names[k] = info.fileName();
        EXPECT_EQ(info.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0) << k;
        contents[k] = readAllOf(path);
    };
    ASSERT_EQ(readError(reader, QString()), 0);
    ASSERT_EQ(calls, 103);
    // The frame number's first three digits, a random part, the extension.
    const QRegularExpression form("^(\\d{1,3})[A-Za-z0-9]{6}\\.GIF$");
    // One frame for each length of number, and both ends of the range. The random part may begin
    // with a digit, but the pattern is anchored and that part has exactly six characters, so the
    // number can be split off in only one way.
    for (int k : {0, 7, 42, 102}) {
        const auto m = form.match(names[k]);
        ASSERT_TRUE(m.hasMatch()) << names[k].toStdString();
        EXPECT_EQ(m.captured(1), QString::number(k).left(3));
        EXPECT_EQ(contents[k], GifStructure::frameFile(reader.GifBytes, reader.frames, k));
    }
    // The set drops duplicates, so equal sizes mean that no two frames shared a file name.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    EXPECT_TRUE(temp.entries().isEmpty());

    // A frame the picture loader refuses (no pixels at all) fails the reading and
    // leaves no file behind.
    GifBuilder bad(2, 2, kFour);
    // Frame 1 is the refused one. The forty good frames after it give the reader work that may
    // already be under way when the failure turns up.
    bad.image(0, 0, 1, 1, "\x01").image(0, 0, 0, 0, "");
    for (int k = 0; k < 40; ++k)
        bad.image(0, 0, 1, 1, "\x01");
    reader.GifBytes = bad.bytes();
    reader.frameFileObserver = nullptr;
    EXPECT_EQ(readError(reader, QString()), 481);
    EXPECT_TRUE(temp.entries().isEmpty());
    // The frames are built side by side; only those before the failure keep a picture.
    ASSERT_EQ(reader.frames.size(), 42u);
    EXPECT_FALSE(reader.frames[0].picture.isNull());
    // Starts at the failing frame itself. Later frames must come out empty even if their own data
    // could be decoded, so the result does not depend on timing.
    for (size_t k = 1; k < reader.frames.size(); ++k)
        EXPECT_TRUE(reader.frames[k].picture.isNull()) << k;
}

TEST(GifReader, SourcesAndStoredBytes)
{
    ScopedTempFolder temp;
    QTemporaryDir dir;
    const QString file = dir.filePath("a.gif");
    writeAllTo(file, threeFrames());
    writeAllTo(dir.filePath("text.gif"), "GIF is not here");
    GifReader reader;
    ASSERT_EQ(readError(reader, file), 0);
    EXPECT_EQ(reader.GifBytes, threeFrames());
    // Again from memory: the bytes stay, the frames are built anew.
    ASSERT_EQ(readError(reader, QString()), 0);
    EXPECT_EQ(reader.frames.size(), 3u);
    // A failed read also drops the bytes of the previous GIF, so a following read with an empty
    // text cannot bring the old animation back.
    EXPECT_EQ(readError(reader, dir.filePath("missing.gif")), 481);
    EXPECT_TRUE(reader.GifBytes.isEmpty());
    EXPECT_EQ(readError(reader, dir.path()), 481);
    // This text starts with "GIF" but not with "GIF8", so the first three letters alone must not
    // be enough.
    EXPECT_EQ(readError(reader, dir.filePath("text.gif")), 481);
    reader.FreeFrames(true);
    EXPECT_TRUE(reader.frames.empty());
    EXPECT_EQ(reader.screen.width, 0);
    EXPECT_TRUE(temp.entries().isEmpty());
}

TEST(GifReader, AddressesAndExistingSources)
{
    QTemporaryDir dir;
    writeAllTo(dir.filePath("x.gif"), "x");
    struct Case { QString text; bool url, exists; } cases[] = {
        {"http://example.org/a.gif", true, true}, {"HTTPS://example.org/a.gif", true, true},
        {"Http://x", true, true},                 {"ftp://example.org/a.gif", false, false},
        {"http:/x", false, false},                {" http://x", false, false},
        {dir.filePath("x.gif"), false, true},     {dir.filePath("y.gif"), false, false},
        {dir.path(), false, false},               {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GifReader::IsURL(c.text), c.url) << c.text.toStdString();
        EXPECT_EQ(GifReader::SourceExists(c.text), c.exists) << c.text.toStdString();
    }
}

TEST(GifReader, DownloadsOverLoopbackHttp)
{
    // Created before the temporary folder is switched, so the served files lie outside the watched
    // folder and cannot show up in its entries.
    QTemporaryDir served;
    writeAllTo(served.filePath("anim.gif"), threeFrames());
    writeAllTo(served.filePath("page.html"), "<html></html>");
    LoopbackHttpServer server(served.path());
    ASSERT_TRUE(server.started());
    ScopedTempFolder temp;

    // The events describe the transfer, not the picture: page.html arrives whole and reports
    // "finished", and the read fails with 481 only afterwards. The error event belongs to cases
    // where the transfer itself fails.
    struct Case { QString address; int error; QStringList events; } cases[] = {
        {server.url("anim.gif"), 0, {"start", "finished"}},
        {server.url("anim.gif").replace("http://", "HTTP://"), 0, {"start", "finished"}},
        {server.url("redirect/anim.gif"), 0, {"start", "finished"}},
        {server.url("missing.gif"), 481, {"start", "error"}},
        {server.url("redirect-file"), 481, {"start", "error"}},
        {server.url("page.html"), 481, {"start", "finished"}},
    };
    for (const Case &c : cases) {
        GifReader reader;
        QStringList events;
        reader.events.startLoading = [&] { events << "start"; };
        reader.events.finishedLoading = [&] { events << "finished"; };
        reader.events.errorLoading = [&] { events << "error"; };
        EXPECT_EQ(readError(reader, c.address), c.error) << c.address.toStdString();
        // Compared right after the read returns, so the events must have been delivered by then,
        // in this order and without repeats.
        EXPECT_EQ(events, c.events) << c.address.toStdString();
        if (c.error == 0) {
            EXPECT_EQ(reader.frames.size(), 3u);
        }
        EXPECT_TRUE(temp.entries().isEmpty()) << c.address.toStdString();
    }
}

TEST(GifReader, PicturesOfPicturesOtherViewersShow)
{
    ScopedTempFolder temp;
    const QRgb black = qRgb(0, 0, 0), grey85 = qRgb(85, 85, 85), grey170 = qRgb(170, 170, 170);
    // Frame 1's fix-up of black would once have landed on grey 85, frame 0's key.
    GifBuilder collision(2, 1, {black, black, grey85, grey170, grey170, black, black, black});
    // Frame 0 has grey 85 as its key. That colour occurs once in the table, so it stays 0x555555.
    collision.control(0, 0, 2).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    // Frame 1's key is black, which entry 1 shares. Half of the second-largest entry, 0xAAAAAA, is
    // 0x555555, which entry 2 already holds, so the key becomes 0x555556. With red in the lowest
    // byte that is the pixel 0x565555 expected below.
    collision.control(0, 0, 0).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    // A second picture appended to the first without its trailer.
    const QByteArray appended =
        GifBuilder(2, 1, kFour).image(0, 0, 2, 1, QByteArray("\x00\x01", 2)).bytes(false)
        + GifBuilder(2, 1, {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90), qRgb(100, 110, 120)})
              .image(0, 0, 2, 1, QByteArray("\x02\x03", 2))
              .bytes();
    // 65535 is the largest side a GIF can state. Only the last index differs, so checking the far
    // end catches a row or column that was cut short or shifted. The same bytes serve as one row
    // and as one column.
    QByteArray wide(65535, '\x02');
    wide[65534] = '\x03';
    // For the appended picture the expected blue and white are entries 2 and 3 of the first
    // picture's global table. The second header and its own table are passed over as bytes between
    // frames.
    struct Case {
        const char *name;
        QByteArray gif;
        int frame;
        QSize size;
        QList<QPoint> points;
        QList<unsigned> colours;
    } cases[] = {
        // Transparent pixels carry the frame's own key; every other pixel its colour.
        {"frame before the fix-up", collision.bytes(), 0, {2, 1}, {{0, 0}, {1, 0}}, {0x000000, 0x555555}},
        {"frame of the fix-up", collision.bytes(), 1, {2, 1}, {{0, 0}, {1, 0}}, {0x565555, 0x555555}},
        {"appended picture", appended, 1, {2, 1}, {{0, 0}, {1, 0}}, {0x0000FF, 0xFFFFFF}},
        {"65535 pixels wide", GifBuilder(65535, 1, kFour).image(0, 0, 65535, 1, wide).bytes(), 0, {65535, 1},
         {{0, 0}, {65534, 0}}, {0x0000FF, 0xFFFFFF}},
        {"65535 pixels high", GifBuilder(1, 65535, kFour).image(0, 0, 1, 65535, wide).bytes(), 0, {1, 65535},
         {{0, 0}, {0, 65534}}, {0x0000FF, 0xFFFFFF}},
    };
    for (const Case &c : cases) {
        GifReader reader;
        reader.GifBytes = c.gif;
        ASSERT_EQ(readError(reader, QString()), 0) << c.name;
        const QImage &pic = reader.frames.at(size_t(c.frame)).picture;
        ASSERT_EQ(pic.size(), c.size) << c.name;
        for (int i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(rgbAt(pic, c.points[i].x(), c.points[i].y()), c.colours[i]) << c.name << " " << i;
    }
    EXPECT_TRUE(temp.entries().isEmpty());
}

TEST(GifReader, OneFrameUpToTheCanvasCapDecodes)
{
    // The canvas cap is 64 Mi pixels of 4 bytes; Qt's reader must not refuse a
    // frame below it. The image data stop after a few pixels: the decoder still
    // allocates the whole frame, which is what is measured here.
    struct Case { int width, height, error; } cases[] = {
        {6400, 6000, 0}, {8192, 8192, 0}, {8193, 8192, 481}, {8192, 8193, 481},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that a picture of up to 256 MiB is released before the next
        // one is decoded. 8192 x 8192 is exactly 64 Mi pixels and must pass, while one more column
        // or row must fail.
        GifReader reader;
        reader.GifBytes = GifBuilder(c.width, c.height, kFour).image(0, 0, c.width, c.height, "\x01\x02").bytes();
        ASSERT_EQ(readError(reader, QString()), c.error) << c.width << "x" << c.height;
        if (c.error == 0) {
            EXPECT_EQ(reader.frames.at(0).picture.size(), QSize(c.width, c.height));
        }
    }
    // Qt counts this limit in megabytes and keeps it for the whole process, so it can be read here
    // after the readers are gone. 256 is what 64 Mi pixels of 4 bytes need.
    EXPECT_GE(QImageReader::allocationLimit(), 256);
    // A host's own larger limit, or none, is left as it is.
    for (int limit : {1024, 0}) {
        // Zero means no limit to Qt, so the reader must not take it for a value that is too small
        // and raise it.
        QImageReader::setAllocationLimit(limit);
        GifReader reader;
        reader.GifBytes = GifBuilder(2, 1, kFour).image(0, 0, 2, 1, "\x01\x02").bytes();
        ASSERT_EQ(readError(reader, QString()), 0);
        EXPECT_EQ(QImageReader::allocationLimit(), limit);
    }
}
