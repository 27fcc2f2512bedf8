// Frames of a 100-frame 400x300 GIF made ready for play by the reader (walk,
// frame files, decoding), beside QMovie decoding every frame of the same bytes.
#include "GifBuilder.h"
#include "GifReader.h"
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMovie>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray makeAnimation(int frames, int w, int h)
{
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, (i * 7) & 255, 255 - i);
    GifBuilder b(w, h, table);
    b.loop(0);
    for (int k = 0; k < frames; ++k) {
        QByteArray pixels(qsizetype(w) * h, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[y * w + x] = char((x + y + 3 * k) & 255);
        b.control(k % 3 == 2 ? 2 : 0, 4, k % 2 ? 7 : -1).image(0, 0, w, h, pixels);
    }
    return b.bytes();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = 7;
    const QByteArray gif = makeAnimation(100, 400, 300);

    std::vector<double> reader, movie;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        GifReader g;
        g.GifBytes = gif;
        g.ReadGif(QString());
        reader.push_back(t.nsecsElapsed() / 1e6);
        if (g.frames.size() != 100)
            return 1;

        QBuffer buffer;
        buffer.setData(gif);
        t.restart();
        QMovie m(&buffer, "gif");
        m.setCacheMode(QMovie::CacheNone);
        int n = 0;
        qint64 sum = 0;
        // The animation loops forever, so stop after one pass.
        while (n < 100 && m.jumpToNextFrame()) {
            sum += m.currentImage().width();
            ++n;
        }
        movie.push_back(t.nsecsElapsed() / 1e6);
        if (n != 100 || sum == 0)
            return 1;
    }
    const double a = median(reader), b = median(movie);
    std::printf("GIF: 100 frames 400x300, %lld bytes, %d runs (median)\n", static_cast<long long>(gif.size()), runs);
    std::printf("moxKinetel ReadGif (walk + frame files + decode): %8.1f ms\n", a);
    std::printf("QMovie, every frame decoded:                      %8.1f ms\n", b);
    std::printf("ratio: %.2f\n", a / b);
    return 0;
}
