#pragma once
#include <QString>

// Builds the sign-up script sendescript.php from its template. In the template
// "|" stands for a double quote of the generated code and five words stand for
// the user's texts; both are resolved by generate(). The script mails only a
// post of the sign-up form, and takes each posted field only as a text without
// control characters, cut to the form's 100 characters.
namespace ScriptGenerator {

struct Texts {
    QString an;        // recipient of the sign-up mails
    QString betreff;   // their subject
    QString von;       // shown sender ("From: ")
    QString angaben;   // heading of the confirmation page
    QString gesendet;  // last line of the confirmation page
    bool werbung = false;  // credit line on the confirmation page
};

// Version that the generated script carries in its second line.
QString version();

// Template lines before resolving: the head (every line ends with CR LF) and the
// rest (credit lines when asked, then the mail lines; no line end after "?>").
QString headLines();
QString restLines(bool werbung);

// Quote step first, then the placeholders AN_MAIL, BETREFF_MAIL, FROM_MAIL,
// ANGABEN_MAIL, GESENDET_MAIL in one pass over the template, so no user text is
// searched for placeholders. Each text is escaped for the PHP
// string it lands in; the two page texts are HTML-escaped first, and the three
// mail texts lose their control characters (no line break reaches a header).
QString resolve(const QString &templateText, const Texts &texts);

// The whole script.
QString generate(const Texts &texts);

// Page template of the layout list entry (0..2), plain or DIV-layer variant;
// "" for any other index.
QString templateFileName(int index, bool divLayer);

}
