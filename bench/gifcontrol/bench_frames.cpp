// Every frame of a GIF made ready and composed by the control's player (walk,
// frame files, decoding, drawing each frame onto the canvas and the surface),
// beside QMovie reading and composing every frame of the same bytes, in one run.
// Three pictures: an animation of 100 full 400x300 frames, 1000 small frames on
// a 320x240 screen, and one 2000x1500 frame.
#include "GifBuilder.h"
#include "KinetelPlayer.h"
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMovie>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <vector>

namespace {

QList<QRgb> colourTable()
{
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, (i * 7) & 255, 255 - i);
    return table;
}

QByteArray pixels(int w, int h, int shift)
{
    QByteArray out(qsizetype(w) * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[qsizetype(y) * w + x] = char((x + y + shift) & 255);
    return out;
}

// Full frames, every third one restoring to the background, every other one
// with a transparent colour.
QByteArray fullFrames(int frames, int w, int h)
{
    GifBuilder b(w, h, colourTable());
    b.loop(0);
    for (int k = 0; k < frames; ++k)
        b.control(k % 3 == 2 ? 2 : 0, 4, k % 2 ? 7 : -1).image(0, 0, w, h, pixels(w, h, 3 * k));
    return b.bytes();
}

// Small frames walking over the screen, transparent, some with a local table.
QByteArray smallFrames(int frames)
{
    const int w = 320, h = 240, side = 24;
    GifBuilder b(w, h, colourTable());
    b.loop(0);
    QList<QRgb> local;
    for (int i = 0; i < 16; ++i)
        local << qRgb(16 * i, 255 - 16 * i, 128);
    for (int k = 0; k < frames; ++k) {
        const int x = (k * 37) % (w - side), y = (k * 23) % (h - side);
        QByteArray p = pixels(side, side, k);
        if (k % 4 == 3) {
            for (char &c : p)
                c = char(c & 15);
            b.control(1, 2, 5).image(x, y, side, side, p, local);
        } else {
            b.control(1, 2, 9).image(x, y, side, side, p);
        }
    }
    return b.bytes();
}

QByteArray oneLargeFrame(int w, int h)
{
    GifBuilder b(w, h, colourTable());
    b.control(0, 0, 11).image(0, 0, w, h, pixels(w, h, 0));
    return b.bytes();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeIt(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Result {
    double kinetel = 0, movie = 0;
    qint64 kinetelBytes = 0, movieBytes = 0;
};

Result measure(const QByteArray &gif, int frames, int runs)
{
    std::vector<double> kinetel, movie;
    Result r;
    for (int run = 0; run < runs; ++run) {
        kinetel.push_back(timeIt([&] {
            KinetelPlayer player;
            player.reader().GifBytes = gif;
            player.ReadGif(QString());
            player.setSurfaceSize(player.canvas().size());
            for (int n = 0; n <= player.lastFrame(); ++n)
                player.DrawFrame(n);
            if (player.lastFrame() + 1 != frames)
                std::exit(1);
            // What the control holds while it plays: every frame's picture and
            // the canvas and surface.
            qint64 held = player.canvas().sizeInBytes() + player.surface().sizeInBytes();
            for (const GifFrameInfo &f : player.reader().frames)
                held += f.picture.sizeInBytes();
            r.kinetelBytes = held;
        }));
        movie.push_back(timeIt([&] {
            QBuffer buffer;
            buffer.setData(gif);
            QMovie m(&buffer, "gif");
            m.setCacheMode(QMovie::CacheNone);
            int n = 0;
            qint64 sum = 0;
            // The animations loop forever, so stop after one pass.
            while (n < frames && m.jumpToNextFrame()) {
                sum += m.currentImage().width();
                ++n;
            }
            if (n != frames || sum == 0)
                std::exit(1);
            // Only the current frame is held.
            r.movieBytes = m.currentImage().sizeInBytes();
        }));
    }
    r.kinetel = median(kinetel);
    r.movie = median(movie);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    struct Picture { const char *name; QByteArray gif; int frames; } pictures[] = {
        {"100 frames 400x300", fullFrames(100, 400, 300), 100},
        {"1000 frames 24x24 on 320x240", smallFrames(1000), 1000},
        {"1 frame 2000x1500", oneLargeFrame(2000, 1500), 1},
    };
    const int runs = 7;
    std::printf("every frame read and composed, median of %d runs\n", runs);
    std::printf("%-30s %10s %10s %7s %12s %12s\n", "picture", "Kinetel ms", "QMovie ms", "ratio", "Kinetel MB",
                "QMovie MB");
    // An argument 1 to 3 measures only that picture.
    const int only = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 0; i < int(std::size(pictures)); ++i) {
        const Picture &p = pictures[i];
        if (only > 0 && only != i + 1)
            continue;
        const Result r = measure(p.gif, p.frames, runs);
        std::printf("%-30s %10.1f %10.1f %7.2f %12.1f %12.1f\n", p.name, r.kinetel, r.movie, r.kinetel / r.movie,
                    double(r.kinetelBytes) / 1048576.0, double(r.movieBytes) / 1048576.0);
    }
    return 0;
}
