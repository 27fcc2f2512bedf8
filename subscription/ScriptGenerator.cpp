#include "subscription/ScriptGenerator.h"

#include "common/Product.h"
#include "common/TextHelpers.h"

#include <QStringList>

#include <utility>

namespace ScriptGenerator {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One posted field as the script's own reader gives it: a text, without control
// characters, at most as long as the page's fields allow.
QString posted(const QString &field) { return QStringLiteral("orvane_feld('%1')").arg(field); }

// The posted field as it may stand in the page: every HTML special character,
// both quotes included, as an entity, so a visitor cannot put markup into the page.
// "+" joins the flags: a "|" would become a quote in the quote step.
QString escaped(const QString &field)
{
    return QStringLiteral("htmlspecialchars(%1, ENT_QUOTES + ENT_SUBSTITUTE)").arg(posted(field));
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

// Before any output: no error text with server paths reaches a visitor, posted
// values are read only as texts, and only a post of the sign-up form goes on
// (a crawler's GET, an empty or oversized post shows a pointer to the form and
// mails nothing). The page is buffered so a failed mail() can replace it.
// No "|" in here: the quote step would turn it into a double quote.
QStringList preludeLines()
{
    return {
        QStringLiteral("ini_set('display_errors', '0');"),
        QStringLiteral("function orvane_feld($name) {"),
        QStringLiteral("\t$wert = $_POST[$name] ?? '';"),
        QStringLiteral("\tif (!is_string($wert)) { return ''; }"),
        QStringLiteral("\t$rein = preg_replace('/\\p{Cc}+/u', '', $wert);"),
        QStringLiteral("\tif ($rein === null) { $rein = preg_replace('/[\\x00-\\x1F\\x7F]+/', '', $wert); }"),
        QStringLiteral("\tif (preg_match('/^.{0,100}/su', $rein, $teil)) { return $teil[0]; }"),
        QStringLiteral("\treturn substr($rein, 0, 100);"),
        QStringLiteral("}"),
        QStringLiteral("$formular = ($_SERVER['REQUEST_METHOD'] ?? '') === 'POST';"),
        QStringLiteral("foreach (array('anrede', 'vorname', 'name', 'email', 'newsletter', 'datum') as $feld) {"),
        QStringLiteral("\tif (!isset($_POST[$feld]) or !is_string($_POST[$feld])) { $formular = false; }"),
        QStringLiteral("}"),
        QStringLiteral("if (!$formular) {"),
        QStringLiteral("\techo |<font face='Arial' size='3'>Bitte verwenden Sie zur An- und Abmeldung das "
                       "<a href=\\|index.html\\|>Anmeldeformular</a>.</font>|;"),
        QStringLiteral("\texit;"),
        QStringLiteral("}"),
        QStringLiteral("ob_start();"),
    };
}

// A user text inside a double-quoted PHP string: backslash, quote and "$" escaped,
// so no text can end the string, interpolate a variable or run code.
QString phpString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"' || c == u'$')
            out += u'\\';
        out += c;
    }
    return out;
}

QString htmlText(const QString &text)
{
    QString out = text.toHtmlEscaped();  // & < > "
    return out.replace(u'\'', QStringLiteral("&#039;"));
}

// Recipient, subject and sender go into mail() and its From header: no line break
// or other control character may start a header of its own.
QString headerText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            out += c;
    return out;
}

}  // namespace

QString version() { return QStringLiteral("1.0.3"); }

QString headLines()
{
    QStringList lines = {
        QStringLiteral("<?PHP"),
        QStringLiteral("// Version ") + version(),
        QStringLiteral("//"),
        QStringLiteral("// Dieses Script wurde erstellt um Newsletteran-/abmeldungen"),
        QStringLiteral("// für die Software Orvane-Newsletter empfangen zu können."),
        QStringLiteral("//"),
    };
    lines << preludeLines();
    lines << QStringList{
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
    // The posted values go into the body only: recipient, subject and sender
    // header are the user's own texts, so no visitor can add a header. When
    // mail() fails, the page says so instead of thanking for a mail never sent.
    lines << QStringLiteral("$text = |<anrede>|.%1.|</anrede>\\n<vorname>|.%2.|</vorname>\\n<nachname>|.%3"
                            ".|</nachname>\\n<email>|.%4.|</email>\\n<newsletter>|.%5.|</newsletter>\\n|.|\\n|.%6;")
                 .arg(posted("anrede"), posted("vorname"), posted("name"), posted("email"),
                      posted("newsletter"), posted("datum"))
          << QStringLiteral("if (mail(|AN_MAIL|,|BETREFF_MAIL|,$text,|From: FROM_MAIL|)) { ob_end_flush(); } else "
                            "{ ob_end_clean(); echo |<font face='Arial' size='3'>Die Nachricht konnte leider nicht "
                            "gesendet werden. Bitte versuchen Sie es später noch einmal.</font>|; }")
          << QStringLiteral("// Ende des Scripts")
          << QStringLiteral("?>");
    return joinLines(lines, false);
}

QString resolve(const QString &templateText, const Texts &texts)
{
    const QString text = StringReplace(templateText, QStringLiteral("|"), QStringLiteral("\""));
    // Every text lands inside a double-quoted PHP string; the two page texts are
    // shown as typed, not read as markup.
    const std::pair<QString, QString> placeholders[] = {
        {QStringLiteral("AN_MAIL"), phpString(headerText(texts.an))},
        {QStringLiteral("BETREFF_MAIL"), phpString(headerText(texts.betreff))},
        {QStringLiteral("FROM_MAIL"), phpString(headerText(texts.von))},
        {QStringLiteral("ANGABEN_MAIL"), phpString(htmlText(texts.angaben))},
        {QStringLiteral("GESENDET_MAIL"), phpString(htmlText(texts.gesendet))},
    };
    // One pass over the template: a user text, once in, is never searched again,
    // so a placeholder word typed into a field stays as typed.
    QString out;
    out.reserve(text.size() + 256);
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto &[word, value] : placeholders) {
            if (QStringView(text).sliced(i).startsWith(word)) {
                out += value;
                i += word.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

QString generate(const Texts &texts) { return resolve(headLines() + restLines(texts.werbung), texts); }

QString templateFileName(int index, bool divLayer)
{
    if (index < 0 || index > 2)
        return {};
    return QStringLiteral("html_script%1%2.txt").arg(index + 1).arg(divLayer ? QStringLiteral("_div") : QString());
}

}  // namespace ScriptGenerator
