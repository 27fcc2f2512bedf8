/*
 * Text replacement and path checks; the two path functions give the same answer for any path.
 */
#include "common/TextHelpers.h"

#include <QFileInfo>

QString StringReplace(const QString &text, const QString &find, const QString &replacement)
{
    // An empty text is found at every position without moving pos on, so the loop below would
    // never end.
    if (find.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(find, pos);
        if (hit < 0)
            break;
        out += QStringView(text).mid(pos, hit - pos);
        out += replacement;
        // Continuing behind the match keeps hits from overlapping: replacing "aa" by "b" in "aaa"
        // gives "ba".
        pos = hit + find.size();
    }
    out += QStringView(text).mid(pos);
    return out;
}

bool FolderExists3(const QString &path)
{
    // QFileInfo::exists also sees hidden entries.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool IsFilePath(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }
