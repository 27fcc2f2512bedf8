#include "GifReader.h"
#include "GifDownload.h"
#include "KinetelError.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace {

// A new file in the temporary folder, created exclusively under an unpredictable
// name: the first three characters of prefix, random letters, the extension.
// It is removed when the object goes, on every path.
std::unique_ptr<QTemporaryFile> makeTempFile(const QString &prefix, const QString &extension)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QLatin1Char('/') + prefix.left(3)
                                                 + QStringLiteral("XXXXXX.") + extension);
    if (!file->open())
        throw KinetelError::invalidPicture();
    return file;
}

void putWord(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// Decodes a frame file so that the picture is exactly the frame's rectangle: the
// decoder would otherwise place the frame on the logical screen and clip or
// shift a frame that does not fit it.
QImage decodeFrame(QByteArray &file, qsizetype descriptorAt, const GifFrameInfo &f)
{
    if (descriptorAt + 9 >= file.size())
        throw KinetelError::invalidPicture();
    putWord(file, 6, f.width);
    putWord(file, 8, f.height);
    putWord(file, descriptorAt + 1, 0);
    putWord(file, descriptorAt + 3, 0);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() != f.width || image.height() != f.height)
        throw KinetelError::invalidPicture();
    if (!f.transparent || !image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    // Transparent pixels carry the key colour, which the colour-keyed copy
    // leaves out when the frame is drawn. With every pixel opaque the bytes are
    // those of RGB32 already.
    const GifRgb key = f.keyColour();
    const QRgb keyPixel = qRgb(key.red, key.green, key.blue);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = (line[x] >> 24) < 128 ? keyPixel : (line[x] | 0xFF000000u);
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// Qt's image reader refuses a picture above its process-wide allocation limit
// (128 MB by default), which is less than one frame within the canvas cap needs.
// The limit is raised to the cap, never lowered: a host's larger limit, or none,
// stays as it is.
void allowFramesUpToTheCap()
{
    const int needed = int((GifStructure::kMaxPixels * 4) >> 20);
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < needed)
        QImageReader::setAllocationLimit(needed);
}

} // namespace

bool GifReader::IsURL(const QString &text)
{
    return text.left(7).toLower() == QLatin1String("http://")
        || text.left(8).toLower() == QLatin1String("https://");
}

bool GifReader::SourceExists(const QString &name)
{
    if (IsURL(name))
        return true;
    if (name.isEmpty())
        return false;
    QFileInfo info(name);
    return info.exists() && info.isFile() && info.isReadable();
}

void GifReader::FreeFrames(bool all)
{
    frames.clear();
    frames.shrink_to_fit();
    screen = GifScreenInfo{};
    currentPalette = GifPalette{};
    if (all)
        GifBytes.clear();
}

void GifReader::readSource(const QString &text)
{
    if (text.isEmpty())
        return;
    if (IsURL(text)) {
        auto download = makeTempFile(QStringLiteral("0"), QStringLiteral("TMP"));
        if (events.startLoading)
            events.startLoading();
        if (!GifDownload::fetch(text, *download) || !download->flush() || !download->seek(0)) {
            if (events.errorLoading)
                events.errorLoading();
            throw KinetelError::invalidPicture();
        }
        GifBytes = download->readAll();
        download.reset(); // deletes the file
        if (events.finishedLoading)
            events.finishedLoading();
        return;
    }
    QFile file(text);
    if (!file.open(QIODevice::ReadOnly))
        throw KinetelError::invalidPicture();
    GifBytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw KinetelError::invalidPicture();
}

void GifReader::ReadGif(const QString &text)
{
    FreeFrames(!text.isEmpty());
    readSource(text);
    GifStructure::walk(GifBytes, fixUp, screen, frames);
    currentPalette = screen.globalPalette;
    allowFramesUpToTheCap();
    buildPictures();
}

QImage GifReader::buildPicture(int k, std::mutex &observerLock) const
{
    qsizetype descriptorAt = 0;
    QByteArray bytes = GifStructure::frameFile(GifBytes, frames, k, &descriptorAt);
    auto file = makeTempFile(QString::number(k), QStringLiteral("GIF"));
    if (file->write(bytes) != bytes.size() || !file->flush())
        throw KinetelError::invalidPicture();
    if (frameFileObserver) {
        const std::lock_guard<std::mutex> lock(observerLock);
        frameFileObserver(k, file->fileName());
    }
    file.reset();
    // The file holds exactly these bytes once the write and flush succeeded, so
    // they are decoded from memory instead of being read back.
    return decodeFrame(bytes, descriptorAt, frames[size_t(k)]);
}

void GifReader::buildPictures()
{
    // Each frame file stands alone, so the frames are written and decoded on
    // several threads at once; a failure counts for the lowest frame it hit.
    const int count = int(frames.size());
    std::atomic<int> next{0};
    std::atomic<int> failedAt{count};
    std::exception_ptr failure;
    std::mutex lock;
    const auto work = [&] {
        for (int k = next++; k < count && k < failedAt.load(); k = next++) {
            try {
                frames[size_t(k)].picture = buildPicture(k, lock);
            } catch (...) {
                const std::lock_guard<std::mutex> guard(lock);
                if (k < failedAt.load()) {
                    failedAt = k;
                    failure = std::current_exception();
                }
            }
        }
    };
    const int helpers = std::min({int(std::thread::hardware_concurrency()), kMaxThreads, count}) - 1;
    {
        std::vector<std::jthread> pool;
        for (int t = 0; t < helpers; ++t)
            pool.emplace_back(work);
        work();
    }
    if (failure) {
        // Only the frames before the failure keep their pictures.
        for (int k = failedAt.load(); k < count; ++k)
            frames[size_t(k)].picture = QImage();
        std::rethrow_exception(failure);
    }
}
