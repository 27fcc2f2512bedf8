/*
 * Converts stored texts to numbers and truth values in a lenient and a strict way. val takes what
 * it can from the start of a text and falls back to 0, while the strict functions demand that the
 * whole trimmed text fits and otherwise throw. Integer results go through roundToInt, which throws
 * on overflow.
 */
#include "common/VbConvert.h"
#include "common/RuntimeError.h"

#include <cmath>
#include <limits>

namespace VbConvert {

double val(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i + 1 < n && text[i] == u'&' && (text[i + 1] == u'H' || text[i + 1] == u'h')) {
        qint64 v = 0;
        // Digits are taken only while the value is below 2^40, so the 64-bit product cannot
        // overflow. "&HFF" gives 255.
        for (i += 2; i < n && std::isxdigit(text[i].toLatin1()) && v < (qint64(1) << 40); ++i)
            v = v * 16 + QString(text[i]).toInt(nullptr, 16);
        return double(v);
    }
    QString digits;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        digits += text[i++];
    bool seenDot = false, seenDigit = false;
    // A second dot or any other character ends the number: "1 234.5x" gives 1234.5 and "1.2.3"
    // gives 1.2.
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == u'.' && !seenDot) {
            digits += c;
            seenDot = true;
        } else if (c == u' ') {
            continue; // Val skips blanks inside the number
        } else {
            break;
        }
    }
    // The exponent counts only if a digit follows it: "3e2" gives 300, but "3e" gives 3. It is
    // gathered apart so that an incomplete one can be dropped.
    if (seenDigit && i < n && (text[i] == u'e' || text[i] == u'E')) {
        QString exp = "e";
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exp += text[j++];
        bool any = false;
        for (; j < n && text[j].isDigit() && text[j].unicode() < 128; ++j) {
            exp += text[j];
            any = true;
        }
        if (any)
            digits += exp;
    }
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

int roundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v); // default rounding mode: half to even
    // The range is checked while the value is still a double, because casting one that does not
    // fit is undefined. Infinity ends here as well.
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        throw RuntimeError(6, QStringLiteral("Überlauf"));
    return int(r);
}

int toIntStrict(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        throw RuntimeError::typeMismatch();
    return roundToInt(v);
}

bool toBoolStrict(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare("Wahr", Qt::CaseInsensitive) == 0 || t.compare("True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare("Falsch", Qt::CaseInsensitive) == 0 || t.compare("False", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        throw RuntimeError::typeMismatch();
    // Any number but zero is true, so "-1" and "0.5" both are.
    return v != 0.0;
}

}
