#include "subscription/ScriptGenerator.h"

#include "common/Product.h"
#include "common/TextHelpers.h"

#include <QStringList>

namespace ScriptGenerator {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One posted field. Quoted keys: a bare name is an undefined constant in PHP 8
// and stops the script; a missing field reads as "".
QString posted(const QString &field)
{
    return QStringLiteral("($_POST['%1'] ?? '')").arg(field);
}

// The posted field as it may stand in the page: every HTML special character,
// both quotes included, as an entity, so a visitor cannot put markup into the page.
// "+" joins the flags: a "|" would become a quote in the quote step.
QString escaped(const QString &field)
{
    return QStringLiteral("htmlspecialchars((string)%1, ENT_QUOTES + ENT_SUBSTITUTE)").arg(posted(field));
}

QString fieldLine(const QString &label, const QString &field, int breaks)
{
    return QStringLiteral("echo |%1<br><b>|.%2.|</b>%3|;")
        .arg(label, escaped(field), QStringLiteral("<br>").repeated(breaks));
}

QString joinLines(const QStringList &lines, bool lastLineEnd)
{
    QString out = lines.join(kCrLf);
    if (lastLineEnd)
        out += kCrLf;
    return out;
}

}  // namespace

QString version() { return QStringLiteral("1.0.3"); }

QString headLines()
{
    const QStringList lines = {
        QStringLiteral("<?PHP"),
        QStringLiteral("// Version ") + version(),
        QStringLiteral("//"),
        QStringLiteral("// Dieses Script wurde erstellt um Newsletteran-/abmeldungen"),
        QStringLiteral("// für die Software Orvane-Newsletter empfangen zu können."),
        QStringLiteral("//"),
        QStringLiteral("echo |<font face='Arial' size='3'>|;"),
        QStringLiteral("echo |<u>ANGABEN_MAIL</u><br><br>|;"),
        fieldLine(QStringLiteral("Anrede: "), QStringLiteral("anrede"), 2),
        fieldLine(QStringLiteral("Ihr Vorname: "), QStringLiteral("vorname"), 2),
        fieldLine(QStringLiteral("Ihr Nachname: "), QStringLiteral("name"), 2),
        QStringLiteral("echo |Ihre eMail: <br><b><a href=\\|mailto:|.%1.|\\|>|.%1.|</a></b><br><br>|;")
            .arg(escaped(QStringLiteral("email"))),
        fieldLine(QStringLiteral("Newsletter: "), QStringLiteral("newsletter"), 3),
        QStringLiteral("echo |<i>GESENDET_MAIL</i>|;"),
    };
    return joinLines(lines, true);
}

QString restLines(bool werbung)
{
    QStringList lines;
    if (werbung) {
        lines << QStringLiteral("$link1 = |") + Product::ProductPageAddress() + QStringLiteral("|;")
              << QStringLiteral("echo |<font size='1' face='Arial'>|;")
              << QStringLiteral("echo |<br><br>Erstellt mit <a href=\\||.$link1.|\\|>Orvane-Newsletter</a>.|;")
              << QStringLiteral("echo |</font>|;");
    }
    // The posted values go into the body only, unchanged: recipient, subject and
    // sender header are the user's own texts, so no visitor can add a header.
    lines << QStringLiteral("$text = |<anrede>|.%1.|</anrede>\\n<vorname>|.%2.|</vorname>\\n<nachname>|.%3"
                            ".|</nachname>\\n<email>|.%4.|</email>\\n<newsletter>|.%5.|</newsletter>\\n|.|\\n|.%6;")
                 .arg(posted("anrede"), posted("vorname"), posted("name"), posted("email"),
                      posted("newsletter"), posted("datum"))
          << QStringLiteral("mail(|AN_MAIL|,|BETREFF_MAIL|,$text,|From: FROM_MAIL|);")
          << QStringLiteral("// Ende des Scripts")
          << QStringLiteral("?>");
    return joinLines(lines, false);
}

QString resolve(const QString &templateText, const Texts &texts)
{
    QString text = StringReplace(templateText, QStringLiteral("|"), QStringLiteral("\""));
    text = StringReplace(text, QStringLiteral("AN_MAIL"), texts.an);
    text = StringReplace(text, QStringLiteral("BETREFF_MAIL"), texts.betreff);
    text = StringReplace(text, QStringLiteral("FROM_MAIL"), texts.von);
    text = StringReplace(text, QStringLiteral("ANGABEN_MAIL"), texts.angaben);
    text = StringReplace(text, QStringLiteral("GESENDET_MAIL"), texts.gesendet);
    return text;
}

QString generate(const Texts &texts) { return resolve(headLines() + restLines(texts.werbung), texts); }

QString templateFileName(int index, bool divLayer)
{
    if (index < 0 || index > 2)
        return {};
    return QStringLiteral("html_script%1%2.txt").arg(index + 1).arg(divLayer ? QStringLiteral("_div") : QString());
}

}  // namespace ScriptGenerator
