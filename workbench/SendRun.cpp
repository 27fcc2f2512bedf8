#include "workbench/SendRun.h"

#include "common/Product.h"
#include "common/RuntimeError.h"
#include "common/TextHelpers.h"
#include "common/VbConvert.h"

#include <QDir>

namespace {

struct Marker {
    const char16_t *html;
    const char16_t *text;
};

// In the order they are replaced: a value holding a later marker is replaced again.
constexpr Marker kMarkers[] = {
    {u"&lt;ANREDE&gt;", u"<ANREDE>"},
    {u"&lt;VORNAME&gt;", u"<VORNAME>"},
    {u"&lt;NACHNAME&gt;", u"<NACHNAME>"},
    {u"&lt;EMAIL&gt;", u"<EMAIL>"},
    {u"!EMAIL!", u"!EMAIL!"},
    {u"&lt;EMPFAENGER_ANZAHL&gt;", u"<EMPFAENGER_ANZAHL>"},
};

// File names are at most 255 bytes; this leaves room for the format and a
// multi-byte character at the cut.
constexpr qsizetype kMaxArchiveNameChars = 120;

QString safeNamePart(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Other_Control || u == u'/' || u == u'\\' || c.category() == QChar::Other_Format
            || c.isSurrogate())
            out += u'_';
        else
            out += c;
    }
    return out;
}

}

QString SendRun::personalize(const QString &text, const RecipientRecord &r, int rowCount, bool html)
{
    const QString values[] = {r.anrede, r.vorname, r.nachname, r.email, r.email, QString::number(rowCount)};
    QString out = text;
    for (int i = 0; i < 6; ++i) {
        const Marker &m = kMarkers[i];
        out = StringReplace(out, QString::fromUtf16(html ? m.html : m.text), values[i]);
    }
    return out;
}

QString SendRun::mailerIdentification()
{
    return Product::caption() + QStringLiteral(" (") + Product::MakerWebAddress() + u')';
}

QString SendRun::runFolderName(const QDateTime &when)
{
    return when.toString(QStringLiteral("ddMMyyyy_HHmmss"));
}

QString SendRun::createRunFolder(const QString &archivFolder, const QDateTime &when)
{
    const QString base = runFolderName(when);
    QDir archiv(archivFolder);
    if (!archiv.exists())
        return base; // passed over: the paths then point to a folder that is not there
    // mkdir fails on an existing name, so the first free name wins even between two programs.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + u'_' + QString::number(n);
        if (archiv.mkdir(name))
            return name;
        if (!archiv.exists(name))
            return base; // cannot create at all (rights, disk): passed over
    }
    return base;
}

QString SendRun::archiveFileName(const QString &address, const QString &format)
{
    QString name = safeNamePart(address);
    if (name.size() > kMaxArchiveNameChars)
        name.truncate(kMaxArchiveNameChars);
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("_") + name;
    QString ext = safeNamePart(format);
    if (ext.size() > 16)
        ext.truncate(16);
    return name + u'.' + ext;
}

std::optional<int> SendRun::portNumber(const QString &text)
{
    try {
        const int port = VbConvert::toIntStrict(text);
        if (port < 1 || port > 65535)
            return std::nullopt;
        return port;
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

std::optional<int> SendRun::priorityCode(int listIndex)
{
    switch (listIndex) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 5;
    default: return std::nullopt;
    }
}

std::optional<int> SendRun::zipThreshold(bool zipOn, const QString &kbText)
{
    if (!zipOn)
        return 0;
    try {
        return VbConvert::valInt(kbText);
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}
