#include "GifReader.h"
#include "GifDownload.h"
#include "KinetelError.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>
#include <memory>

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
QImage decodeFrame(QByteArray file, qsizetype descriptorAt, const GifFrameInfo &f)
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
        return image.convertToFormat(QImage::Format_RGB32);
    // Transparent pixels carry the key colour, which the colour-keyed copy
    // leaves out when the frame is drawn.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const GifRgb key = f.keyColour();
    const QRgb keyPixel = qRgb(key.red, key.green, key.blue);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? keyPixel : (line[x] | 0xFF000000u);
    }
    return image.convertToFormat(QImage::Format_RGB32);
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
    buildPictures();
}

void GifReader::buildPictures()
{
    for (int k = 0; k < int(frames.size()); ++k) {
        qsizetype descriptorAt = 0;
        const QByteArray bytes = GifStructure::frameFile(GifBytes, frames, k, &descriptorAt);
        auto file = makeTempFile(QString::number(k), QStringLiteral("GIF"));
        if (file->write(bytes) != bytes.size() || !file->flush())
            throw KinetelError::invalidPicture();
        if (frameFileObserver)
            frameFileObserver(k, file->fileName());
        // Read back through the same handle: the name is never opened again.
        if (!file->seek(0))
            throw KinetelError::invalidPicture();
        const QByteArray written = file->readAll();
        file.reset();
        frames[k].picture = decodeFrame(written, descriptorAt, frames[k]);
    }
}
