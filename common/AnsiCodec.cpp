/*
 * Converts between QString text and a one-byte code page that differs from Latin-1 only in 0x80 to
 * 0x9F. Both directions share one table: decode() indexes it by byte, encodeChar() searches it for
 * the character. Decoding takes any byte, while encode() puts "?" for what does not fit, so a
 * caller that must lose nothing asks canEncode() or firstUnencodable() beforehand.
 */
#include "common/AnsiCodec.h"

#include <array>

namespace {
// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int encodeChar(char16_t c)
{
    // U+0080 to U+009F go through the table too: U+0081 is found at index 1 and gives 0x81, U+0080
    // is absent and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}
}

QString AnsiCodec::decode(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray AnsiCodec::encode(const QString &text)
{
    // One byte per UTF-16 unit is the upper limit; a surrogate pair uses less, hence the
    // truncate() below.
    QByteArray out(text.size(), Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one "?" for the whole pair
        const int b = encodeChar(c);
        out[n++] = b < 0 ? '?' : char(b);
    }
    out.truncate(n);
    return out;
}

bool AnsiCodec::canEncode(const QString &text)
{
    for (QChar c : text)
        if (encodeChar(c.unicode()) < 0)
            return false;
    return true;
}

// A surrogate pair comes back whole; an empty result means that all of the text fits.
QString AnsiCodec::firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encodeChar(text[i].unicode()) >= 0)
            continue;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return text.sliced(i, 2).toString();
        return QString(text[i]);
    }
    return {};
}
