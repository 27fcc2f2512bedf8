#pragma once
// Names as subscribers and users type them, for the places where a text reaches
// a line file (Windows-1252): either refused, naming the first character the
// code page lacks, or stored byte for byte and read back unchanged.
#include <QByteArray>
#include <QList>
#include <QString>

struct NameCase {
    const char *what;
    QString name;
    QString refused;     // the character the hint names; "" when the name is stored
    QByteArray stored;   // its bytes in the file: the name, or what the code page keeps of it
};

inline const QList<NameCase> &nameTable()
{
    static const QList<NameCase> table = {
        {"Polish", QString::fromUtf8("Łukasz Wałęsa"), QString::fromUtf8("Ł"), "?ukasz Wa??sa"},
        {"Czech", QString::fromUtf8("Jiří Dvořák"), QString::fromUtf8("ř"), "Ji?\xed Dvo?\xe1k"},
        {"Turkish", QString::fromUtf8("Ayşe Yılmaz"), QString::fromUtf8("ş"), "Ay?e Y?lmaz"},
        {"Cyrillic", QString::fromUtf8("Иван"), QString::fromUtf8("И"), "????"},
        {"emoji", QString::fromUtf8("Nora 😀"), QString::fromUtf8("😀"), "Nora ?"},
        {"invisible zero-width space", QString::fromUtf8("No\u200Bra"), QStringLiteral("U+200B"), "No?ra"},
        {"umlauts, German quotes, euro", QString::fromUtf8("Jürgen „Jü“ €"), {},
         QByteArray("J\xfcrgen \x84J\xfc\x93 \x80")},
        {"Czech the code page holds", QString::fromUtf8("Šárka Žížala"), {},
         QByteArray("\x8a\xe1rka \x8e\xed\x9e" "ala")},
        {"quotes, backslash, dollar, markup", QStringLiteral("O'Brien \"Bob\" \\ $x <b>"), {},
         QByteArray("O'Brien \"Bob\" \\ $x <b>")},
    };
    return table;
}

// The hint the recipient list shows for a refused character.
inline QString recipientListHint(const QString &character)
{
    return QString::fromUtf8("Das Zeichen „%1“ kann in der Empfängerliste nicht gespeichert werden.").arg(character);
}
