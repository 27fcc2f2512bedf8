/*
 * Cuts the sign-up fields out of a mail body by plain text search, not by parsing markup, so the
 * tags may stand in any order and other text around them is ignored.
 */
#include "subscription/SubscriptionMail.h"

namespace SubscriptionMail {

QString tagValue(const QString &text, const QString &tag)
{
    const QString opening = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype p = text.indexOf(opening, 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    // The closing tag is looked for from the opening tag on, as the old reader did.
    const qsizetype q = text.indexOf(closing, p, Qt::CaseInsensitive);
    if (q < 0)
        return {};
    const qsizetype start = p + opening.size();
    if (q < start)
        return {};
    // With Frau between the anrede tags at the start of the text, start is 8 and q is 12, so
    // mid(8, 4) returns Frau.
    return text.mid(start, q - start);
}

Fields read(const QString &text)
{
    Fields f;
    f.anrede = tagValue(text, QStringLiteral("anrede"));
    f.vorname = tagValue(text, QStringLiteral("vorname"));
    f.nachname = tagValue(text, QStringLiteral("nachname"));
    f.email = tagValue(text, QStringLiteral("email"));
    f.newsletter = tagValue(text, QStringLiteral("newsletter"));
    return f;
}

}
