/*
 * Puts ready-made content into the newsletter editor: address markers, today's date, whole
 * templates and template parts. A menu key is first turned into text by a static function without
 * side effects, and the insert methods then pass the result to the editor through insertHtml. An
 * unknown key gives an empty text, and nothing is inserted. Templates replace the editor's content
 * after a question, while parts are read into a helper text box and reduced to their body. The
 * remaining methods open the dialogs that belong to this.
 */
#include "workbench/compose/CompositionInserts.h"

#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/TextHelpers.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "workbench/compose/abmeldelink1.h"
#include "workbench/compose/abmeldelink2.h"
#include "workbench/compose/eigene_vorlage1.h"
#include "workbench/compose/teilvorlage1.h"
#include "workbench/compose/textmarke1.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {
constexpr int kNewsletterTab = 5;

// Holds the replacement for the current date; while it is empty, today() asks the system.
std::function<QDate()> &todayFunction()
{
    static std::function<QDate()> fn;
    return fn;
}
}

CompositionInserts::CompositionInserts(Form1 *form) : QObject(form), m_form(form) {}

// The angle brackets are escaped because the text goes in as HTML, where a bare <EMAIL> would be
// taken for a tag. This is also the form SendRun::personalize looks for in the HTML part, so both
// spellings must be changed together.
QString CompositionInserts::markerHtml(const QString &item)
{
    static const QHash<QString, QString> markers = {
        {"fel1", "&lt;ANREDE&gt;"},
        {"fel2", "&lt;VORNAME&gt;"},
        {"fel3", "&lt;NACHNAME&gt;"},
        {"fel4", "&lt;EMAIL&gt;"},
        {"fel5", "&lt;ANREDE&gt; &lt;VORNAME&gt; &lt;NACHNAME&gt;"},
        {"fel6", "&lt;ANREDE&gt; &lt;NACHNAME&gt;"},
        {"fel7", "&lt;EMPFAENGER_ANZAHL&gt;"},
    };
    return markers.value(item);
}

QString CompositionInserts::germanDayName(const QDate &date)
{
    // Fixed German names: the UI is German whatever the system's locale says.
    static const char *const names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag", "Sonntag"};
    // Qt counts from 1 for Monday to 7 for Sunday and gives 0 for an invalid date, which ends as
    // an empty name.
    const int day = date.dayOfWeek();
    return day >= 1 && day <= 7 ? QString::fromLatin1(names[day - 1]) : QString();
}

// For 7 March 2026, "da0" gives "07.03.26" and "da1" gives "07.03.2026". "da2" first builds
// "Samstag, 07.03.2026" and then widens the comma to "Samstag, den 07.03.2026".
QString CompositionInserts::dateText(const QString &item, const QDate &date)
{
    // Qt writes the month as "MM" ("mm" would be minutes).
    if (item == "da0")
        return date.toString("dd.MM.yy");
    if (item == "da1")
        return date.toString("dd.MM.yyyy");
    if (item == "da2")
        return StringReplace(germanDayName(date) + ", " + date.toString("dd.MM.yyyy"), ", ", ", den ");
    return {};
}

void CompositionInserts::setToday(std::function<QDate()> today) { todayFunction() = std::move(today); }

QDate CompositionInserts::today()
{
    return todayFunction() ? todayFunction()() : QDate::currentDate();
}

// Cuts out what stands between the body tags: "<body class=x> <p>Hallo</p> </body>" gives
// "<p>Hallo</p>". Text without an opening tag is taken to be a fragment and comes back unchanged,
// untrimmed too.
QString CompositionInserts::bodyContent(const QString &html)
{
    static const QRegularExpression open("<body\\b[^>]*>", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close("</body\\s*>", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch start = open.match(html);
    if (!start.hasMatch())
        return html;
    const qsizetype from = start.capturedEnd();
    // Without a closing tag the content runs to the end of the text. With several, the loop ends
    // on the last one, so an earlier closing tag does not cut the content short.
    qsizetype to = html.size();
    QRegularExpressionMatchIterator it = close.globalMatch(html, from);
    while (it.hasNext())
        to = it.next().capturedStart();
    return html.mid(from, to - from).trimmed();
}

// Number 3 gives "vorlagen/vorlage3.html", relative to the program folder.
QString CompositionInserts::templateFile(int number)
{
    return QStringLiteral("vorlagen/vorlage%1.html").arg(number);
}

QString CompositionInserts::partFile(const QString &partKey)
{
    return QStringLiteral("vorlagen/%1.html").arg(partKey);
}

void CompositionInserts::insertHtml(const QString &html) { m_form->HTMLed1->InsertHtml(html, 2); }

void CompositionInserts::insertMarker(const QString &item)
{
    const QString html = markerHtml(item);
    if (!html.isEmpty())
        insertHtml(html);
}

void CompositionInserts::insertDate(const QString &item)
{
    const QString text = dateText(item, today());
    if (!text.isEmpty())
        insertHtml(text);
}

// Number 0 stands for the user's own template, any other number for the file that carries it.
// Every answer but Yes leaves the editor and the selected tab untouched.
void CompositionInserts::loadTemplate(int number)
{
    const QString question = QStringLiteral("Wenn Sie jetzt auf JA klicken, wird ein evtl. vorhandener und nicht \r"
                                            "gespeicherter Newslettertext gelöscht.\r"
                                            "\r"
                                            "Soll die Vorlage wirklich geöffnet werden?");
    if (MsgBox(question, Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Vorsicht!!!"))
        != Prompt::Answer::Yes)
        return;
    // The tab changes before loading and stays changed even if the file cannot be loaded.
    m_form->moxTabStrip1->setSelectedTab(kNewsletterTab);
    const QString path = ProgramFolder::file(number == 0 ? ownTemplateFile() : templateFile(number));
    if (!m_form->HTMLed1->LoadFile(path, false))
        MsgBox(QStringLiteral("Die Vorlage \"%1\" konnte nicht geladen werden.").arg(QFileInfo(path).fileName()),
               Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

// The form's text box txtTeilbereiche serves as the reading buffer, so its content changes with
// each call. Unlike loadTemplate this adds to the editor's text, and so it asks no question.
void CompositionInserts::insertPart(const QString &partKey)
{
    moxText *carrier = m_form->txtTeilbereiche;
    const QString path = ProgramFolder::file(partFile(partKey));
    if (!carrier->LoadFromFile(path)) {
        // The carrier still holds the part read last time; it must not go in.
        carrier->setText(QString());
        MsgBox(QStringLiteral("Die Teilvorlage \"%1\" konnte nicht gelesen werden.").arg(QFileInfo(path).fileName()),
               Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return;
    }
    // A part is saved as a whole page by its editor; only its body belongs at the caret.
    const QString html = bodyContent(carrier->Text());
    // A part with an empty body inserts nothing and shows no message, since the file itself could
    // be read.
    if (!html.isEmpty())
        insertHtml(html);
}

// The key serves both to pick the caption and to tell the editor which part to open. Keys outside
// the table open nothing.
void CompositionInserts::openPartEditor(const QString &partKey)
{
    static const QHash<QString, QString> captions = {
        {"header", "Teilvorlagenbereich: HEADER"},
        {"haupt", "Teilvorlagenbereich: HAUPTTEIL"},
        {"footer", "Teilvorlagenbereich: FOOTER"},
    };
    if (captions.contains(partKey))
        teilvorlage1::showModal(captions.value(partKey), partKey, m_form);
}

void CompositionInserts::openOwnTemplateEditor() { eigene_vorlage1::showModal(m_form); }

void CompositionInserts::openAnchorDialog() { textmarke1::showModal(m_form); }

void CompositionInserts::openUnsubscribeMailDialog()
{
    // The tab is switched first, because a modal dialog holds up the lines after it until it is
    // closed.
    m_form->moxTabStrip1->setSelectedTab(kNewsletterTab);
    abmeldelink1::showModal(m_form);
}

void CompositionInserts::openUnsubscribeScriptDialog()
{
    m_form->moxTabStrip1->setSelectedTab(kNewsletterTab);
    abmeldelink2::showModal(m_form);
}
