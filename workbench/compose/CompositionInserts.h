#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class Form1;

// The "&Newsletter" menu commands that fill the editor: markers, today's date,
// the built-in and own templates, the part templates, the windows that design
// them (eigene_vorlage1, teilvorlage1) and the dialogs that insert anchors and
// unsubscribe links (textmarke1, abmeldelink1, abmeldelink2).
// Form1Commands wires them to the menu.
class CompositionInserts : public QObject {
    Q_OBJECT
public:
    explicit CompositionInserts(Form1 *form);

    // The escaped HTML a marker item ("fel1".."fel7") inserts; "" for other names.
    static QString markerHtml(const QString &item);
    // Today's date as item "da0", "da1" or "da2" inserts it; "" for other names.
    static QString dateText(const QString &item, const QDate &date);
    static QString germanDayName(const QDate &date);
    // The clock behind "today" (tests fix it); an empty function restores the system clock.
    static void setToday(std::function<QDate()> today);
    static QDate today();

    // The inside of <body>..</body>, or the text itself when it has no body.
    static QString bodyContent(const QString &html);

    // Template files relative to the program folder.
    static QString templateFile(int number); // 1..5
    static QString ownTemplateFile() { return QStringLiteral("eigene_vorlage.html"); }
    static QString partFile(const QString &partKey); // "header", "haupt", "footer"

    void insertMarker(const QString &item);
    void insertDate(const QString &item);
    // Asks first; replaces the document by vorlageN.html (1..5) or, for 0, the own template.
    void loadTemplate(int number);
    // Inserts the part's file, read anew, at the caret.
    void insertPart(const QString &partKey);
    // Opens the part editor with its caption and part key set.
    void openPartEditor(const QString &partKey);
    void openOwnTemplateEditor();
    void openAnchorDialog();
    void openUnsubscribeMailDialog();
    void openUnsubscribeScriptDialog();

private:
    void insertHtml(const QString &html);

    Form1 *m_form;
};
