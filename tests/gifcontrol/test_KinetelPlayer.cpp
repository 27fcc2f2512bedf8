// The composition canvas and the frame timer, driven tick by tick.
#include "GifBuilder.h"
#include "GifTestSupport.h"
#include "KinetelError.h"
#include "KinetelPlayer.h"
#include <QBuffer>
#include <QEventLoop>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

constexpr quint32 kBack = 0x00563412; // 0x00BBGGRR
// The same colour as kBack with its bytes reversed, the order rgbAt returns: 12, 34, 56. The three
// bytes differ, so a swap of red and blue would fail the tests.
constexpr unsigned kBackRgb = 0x123456;
// Frames name colours by index: 0 red, 1 green, 2 blue, 3 white. The expected pixels below rest on
// this order.
const QList<QRgb> kFour = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

// Loads a GIF from memory. The bytes must be in the reader before ReadGif, which gets no file name
// here, and the loaded mark is set by hand afterwards. A test that loads a second picture repeats
// these three steps.
struct Player {
    KinetelPlayer player;
    explicit Player(const QByteArray &gif, QSize surface = QSize(64, 16))
    {
        player.setBackColor(kBack);
        player.setSurfaceSize(surface);
        player.reader().GifBytes = gif;
        player.ReadGif(QString());
        player.setLoaded(true);
    }
    unsigned at(int x, int y) const { return rgbAt(player.surface(), x, y); }
};

// Builds one plain 2x2 frame per delay, coloured by its index: frame 0 red, 1 green, 2 blue, 3
// white, then red again. A pixel therefore tells which frame is showing.
QByteArray frames(const QList<quint16> &delays)
{
    GifBuilder b(2, 2, kFour);
    for (int i = 0; i < delays.size(); ++i)
        b.control(0, delays[i]).image(0, 0, 2, 2, GifBuilder::solid(2, 2, char(i % 4)));
    return b.bytes();
}

// Runs ticks until the timer is off (or a limit), noting the loop events.
struct Recorder {
    QStringList events;
    // The passes are numbered from 1, so 0 cancels none of them.
    int cancelAt = 0;
    // Both lambdas hold this, so the recorder must stay at its address for as long as the player
    // can emit.
    explicit Recorder(KinetelPlayer &p)
    {
        QObject::connect(&p, &KinetelPlayer::LoopNext, [this](int loop, bool *cancel) {
            events << QStringLiteral("next %1").arg(loop);
            if (loop == cancelAt)
                *cancel = true;
        });
        QObject::connect(&p, &KinetelPlayer::LoopFinished, [this] { events << QStringLiteral("finished"); });
    }
};

// Calls timerTick directly, with no event loop, so no real time passes. The limit ends the run of
// an animation that would loop for ever; the result is the number of ticks made.
int runUntilResting(KinetelPlayer &p, int limit = 100)
{
    int ticks = 0;
    while (p.timerRunning() && ticks < limit) {
        p.timerTick();
        ++ticks;
    }
    return ticks;
}

} // namespace

TEST(KinetelCanvas, HoldsTheLargestFrameRoundedTo32)
{
    GifBuilder b(5, 9, kFour);
    // Width and height come from different frames: 40 from the first and 12 from the second, both
    // larger than the 5x9 given to the builder. The reader's screen grows to 40x12, and only the
    // canvas width is rounded, 40 to 64.
    b.image(0, 0, 40, 2, GifBuilder::solid(40, 2, 1)).image(0, 0, 3, 12, GifBuilder::solid(3, 12, 2));
    Player p(b.bytes());
    EXPECT_EQ(p.player.canvas().size(), QSize(64, 12));
    EXPECT_EQ(p.player.reader().screen.width, 40);
    EXPECT_EQ(p.player.reader().screen.height, 12);
    // Column 63 lies in the padding right of the 40 used columns, which must hold the back colour
    // too.
    EXPECT_EQ(rgbAt(p.player.canvas(), 63, 11), kBackRgb);
}

TEST(KinetelCanvas, DisposalTransparencyAndOffsets)
{
    // 0: red 4x4; 1: blue 2x2 at (1,1); 2: transparent (index 3) except a green
    // column at x = 3; 3: disposal 2, one green pixel at (0,0).
    QByteArray see(16, '\x03');
    // Sets bytes 3, 7, 11 and 15, the last pixel of each row, to green.
    for (int y = 0; y < 4; ++y)
        see[y * 4 + 3] = '\x01';
    GifBuilder b(4, 4, kFour);
    b.image(0, 0, 4, 4, GifBuilder::solid(4, 4, 0));
    b.image(1, 1, 2, 2, GifBuilder::solid(2, 2, 2));
    b.control(0, 0, 3).image(0, 0, 4, 4, see);
    // The clearing takes effect when the frame carrying disposal 2 is itself drawn, before its own
    // pixels, and not after it has been shown.
    b.control(2, 0).image(0, 0, 1, 1, "\x01");
    Player p(b.bytes(), QSize(40, 6));
    const unsigned R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, K = kBackRgb;
    // Row 1 at x = 0 to 4. The fifth value lies just outside the 4x4 picture and stays in the back
    // colour throughout.
    struct Step { int frame; QList<unsigned> row1; } steps[] = {
        {0, {R, R, R, R, K}},
        {1, {R, B, B, R, K}}, // only its own rectangle changed
        {2, {R, B, B, G, K}}, // the earlier composition shows through
        {3, {K, K, K, K, K}}, // whole canvas cleared first
    };
    // The frames must be drawn in ascending order, since each one builds on what the canvas
    // already holds.
    for (const Step &s : steps) {
        p.player.DrawFrame(s.frame);
        for (int x = 0; x < s.row1.size(); ++x)
            EXPECT_EQ(p.at(x, 1), s.row1[x]) << "frame " << s.frame << " x " << x;
    }
    EXPECT_EQ(p.at(0, 0), G);
    // The 4 pixel width gives a canvas 32 wide, so x = 39 shows that the surface beyond the canvas
    // is filled as well.
    EXPECT_EQ(p.at(39, 5), K);
}

TEST(KinetelCanvas, ColourFixUpOfALaterFrameLeavesEarlierFramesAlone)
{
    // Frame 0: black, its key grey 85 at x = 1. Frame 1: key black (shared with
    // entry 1), grey 85 at x = 1. Frame 1's fix-up once turned black into grey 85.
    const QRgb black = qRgb(0, 0, 0), grey85 = qRgb(85, 85, 85), grey170 = qRgb(170, 170, 170);
    GifBuilder b(2, 1, {black, black, grey85, grey170, grey170, black, black, black});
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    b.control(0, 4, 2).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    b.control(0, 4, 0).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    const QByteArray gif = b.bytes();
    Player p(gif);
    // In frame 0 the right pixel is transparent and shows the back colour. In frame 1 the left
    // pixel is transparent and lets the black of frame 0 through, while the right one is painted
    // grey.
    struct Step { int frame; unsigned left, right; } steps[] = {{0, 0x000000, kBackRgb}, {1, 0x000000, 0x555555}};
    const auto composed = [&p] {
        QList<QImage> canvases;
        for (int k = 0; k <= p.player.lastFrame(); ++k) {
            p.player.DrawFrame(k);
            // A deep copy keeps each stage apart from later drawing on the same canvas.
            canvases << p.player.canvas().copy();
        }
        return canvases;
    };
    const QList<QImage> first = composed();
    for (const Step &s : steps) {
        EXPECT_EQ(rgbAt(first[s.frame], 0, 0), s.left) << s.frame;
        EXPECT_EQ(rgbAt(first[s.frame], 1, 0), s.right) << s.frame;
    }

    // Read again from the stored bytes, as before a pass with ClearBeforeLoop:
    // the bytes are still the file's and every frame composes as before.
    p.player.ReadGif(QString());
    EXPECT_EQ(p.player.reader().GifBytes, gif);
    EXPECT_EQ(composed(), first);

    // The same through the timer: every frame of the second pass as in the first.
    Player timed(gif);
    timed.player.setLoopCount(2);
    timed.player.setClearBeforeLoop(true);
    QList<QImage> shown;
    // Holds how many pictures had been shown at the loop event; -1 means that it never came.
    qsizetype cleared = -1; // the surface is cleared right after the loop event
    QObject::connect(&timed.player, &KinetelPlayer::LoopNext, [&] { cleared = shown.size(); });
    QObject::connect(&timed.player, &KinetelPlayer::surfaceChanged,
                     [&] { shown << timed.player.canvas().copy(); });
    timed.player.StartAnimation();
    runUntilResting(timed.player);
    ASSERT_EQ(cleared, 2);
    // Pictures 0 and 1 are the first pass, 2 is the one taken at the clearing, and 3 and 4 are the
    // second pass, so at least five are needed.
    ASSERT_GE(shown.size(), 5);
    for (const QImage &canvas : shown)
        EXPECT_EQ(rgbAt(canvas, 0, 0), 0x000000u);
    EXPECT_EQ(shown.mid(0, 2), first);
    EXPECT_EQ(shown.mid(cleared + 1, 2), first);
}

TEST(KinetelCanvas, EveryFrameAsQtsDecoderShowsIt)
{
    // Black twice in the global table: frame 1 keys out entry 1, so its fix-up
    // replaces that entry; frame 2 draws entry 1 as an opaque pixel, which must
    // stay black, and frame 3 keys out entry 3 over what frame 2 left.
    const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), grey = qRgb(90, 90, 90);
    GifBuilder b(4, 1, {black, black, red, white});
    b.control(0, 4).image(0, 0, 4, 1, QByteArray("\x02\x03\x02\x03", 4));
    b.control(0, 4, 1).image(0, 0, 4, 1, QByteArray("\x01\x00\x01\x03", 4));
    b.control(0, 4).image(0, 0, 4, 1, QByteArray("\x01\x01\x02\x00", 4));
    b.control(0, 4, 3).image(0, 0, 4, 1, QByteArray("\x03\x03\x01\x02", 4));
    // Qt's decoder keeps a transparent index past its frame, so the last frame
    // states its own control block.
    b.control(0, 4).image(0, 0, 4, 1, QByteArray("\x00\x01\x02\x03", 4), {black, grey, red, white});
    const QByteArray gif = b.bytes();

    QBuffer buffer;
    buffer.setData(gif);
    QImageReader qt(&buffer, "gif");
    Player p(gif);
    ASSERT_EQ(p.player.lastFrame(), 4);
    for (int k = 0; k <= p.player.lastFrame(); ++k) {
        const QImage expected = qt.read();
        ASSERT_FALSE(expected.isNull()) << k;
        p.player.DrawFrame(k);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rgbAt(p.player.canvas(), x, 0), expected.pixel(x, 0) & 0xFFFFFFu) << "frame " << k << " x " << x;
    }
    // The colour the file holds, not the replacement, in the opaque frame.
    p.player.DrawFrame(2);
    EXPECT_EQ(rgbAt(p.player.canvas(), 0, 0), 0x000000u);
}

TEST(KinetelTimer, IntervalsFollowDelayPlusExtraTime)
{
    // Delays count hundredths of a second and the extra time milliseconds: 40 * 10 + 100 = 500.
    // The last value of each row is frame 0 again after the wrap. 65535 * 10 + 5000 = 660350 does
    // not fit into 16 bits.
    struct Case { QList<quint16> delays; int extra; QList<qint64> intervals; } cases[] = {
        {{40, 10, 7}, 100, {500, 200, 170, 500}},
        {{5000, 3}, 0, {50000, 30, 50000}},
        {{65535, 1}, 5000, {660350, 5010, 660350}},
    };
    for (const Case &c : cases) {
        Player p(frames(c.delays));
        p.player.setExtraTime(c.extra);
        p.player.StartAnimation();
        EXPECT_TRUE(p.player.timerEnabled());
        // The first tick comes after a fixed 50 ms; the frames' own delays count only from then
        // on.
        EXPECT_EQ(p.player.timerInterval(), 50);
        QList<qint64> seen;
        for (int i = 0; i < c.intervals.size(); ++i) {
            p.player.timerTick();
            seen << p.player.timerInterval();
        }
        EXPECT_EQ(seen, c.intervals);
    }
}

TEST(KinetelTimer, LoopCountsAndCancel)
{
    // A count of n gives n - 1 "next" events and then "finished"; 0 loops without end. Cancelling
    // stops the run without a "finished".
    struct Case { int loopCount; bool clear; int cancelAt; QStringList events; } cases[] = {
        {2, false, 0, {"next 1", "finished"}},
        {1, false, 0, {"finished"}},
        {0, false, 3, {"next 1", "next 2", "next 3"}},
        {0, true, 3, {"next 1", "next 2", "next 3"}},
        {3, true, 0, {"next 1", "next 2", "finished"}},
    };
    for (const Case &c : cases) {
        Player p(frames({4, 4, 4}));
        p.player.setLoopCount(c.loopCount);
        p.player.setClearBeforeLoop(c.clear);
        Recorder r(p.player);
        r.cancelAt = c.cancelAt;
        p.player.StartAnimation();
        runUntilResting(p.player);
        EXPECT_EQ(r.events, c.events) << c.loopCount << " " << c.clear;
        // Frame 0 is drawn and the control rests on it with the next index at 1.
        EXPECT_FALSE(p.player.timerRunning());
        // currentFrame is the index of the frame to draw next, not of the one on show.
        EXPECT_EQ(p.player.currentFrame(), 1);
        EXPECT_EQ(p.player.passCounter(), 0);
        EXPECT_EQ(p.at(0, 0), 0xFF0000u);
        EXPECT_TRUE(p.player.loaded());
    }
}

TEST(KinetelTimer, ZeroIntervalSingleFrameAndStopFlag)
{
    // A frame with delay 0 and no extra time rests the animation on it.
    Player zero(frames({5, 0, 5}));
    zero.player.StartAnimation();
    // The first tick draws frame 0 and sets 50 ms; the second draws frame 1, whose interval of 0
    // switches the timer off.
    EXPECT_EQ(runUntilResting(zero.player), 2);
    EXPECT_EQ(zero.player.currentFrame(), 2);
    EXPECT_EQ(zero.at(0, 0), 0x00FF00u);
    zero.player.StartAnimation(); // goes on from there
    zero.player.timerTick();
    EXPECT_EQ(zero.at(0, 0), 0x0000FFu);

    Player single(frames({30}));
    single.player.StartAnimation();
    EXPECT_EQ(runUntilResting(single.player), 1);
    EXPECT_EQ(single.at(0, 0), 0xFF0000u);

    Player stopped(frames({5, 5}));
    stopped.player.StartAnimation();
    stopped.player.timerTick();
    stopped.player.StopAnimation();
    // A tick that still arrives after StopAnimation must not advance the frame index.
    stopped.player.timerTick();
    EXPECT_EQ(stopped.player.currentFrame(), 1);
    EXPECT_TRUE(stopped.player.stopped());
    EXPECT_EQ(stopped.player.timerInterval(), 0);
}

TEST(KinetelTimer, FailedReadBeforeAPassStopsAndStaysUsable)
{
    Player p(frames({5, 5}));
    p.player.setClearBeforeLoop(true);
    // The handler runs before the player reads the stored bytes again for the next pass, so that
    // read meets the broken data.
    QObject::connect(&p.player, &KinetelPlayer::LoopNext,
                     [&](int, bool *) { p.player.reader().GifBytes = "GIF8 but broken"; });
    p.player.StartAnimation();
    // The error must end inside the tick. The player then rests, unloaded, with a cleared surface.
    EXPECT_NO_THROW(runUntilResting(p.player));
    EXPECT_FALSE(p.player.timerRunning());
    EXPECT_FALSE(p.player.loaded());
    EXPECT_EQ(p.at(0, 0), kBackRgb);
    p.player.reader().GifBytes = frames({5, 5});
    p.player.ReadGif(QString());
    p.player.setLoaded(true);
    p.player.StartAnimation();
    p.player.timerTick();
    EXPECT_EQ(p.at(0, 0), 0xFF0000u);
}

TEST(KinetelTimer, RealTimerPlaysToTheEnd)
{
    Player p(frames({1, 1, 1}));
    p.player.setLoopCount(2);
    QStringList events;
    QEventLoop loop;
    QObject::connect(&p.player, &KinetelPlayer::LoopNext, [&](int n, bool *) { events << QString::number(n); });
    QObject::connect(&p.player, &KinetelPlayer::LoopFinished, [&] {
        events << "finished";
        loop.quit();
    });
    // Ends the wait after five seconds if the animation never finishes; the comparison below then
    // fails instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    p.player.StartAnimation();
    loop.exec();
    EXPECT_EQ(events, (QStringList{"1", "finished"}));
}
