/*
 * Looks up the captions of the editor's user interface by id. A table built into the code fills
 * the object at construction, and load() lays the entries of an XML file over a fresh copy of that
 * table. The entries are collected aside first, so a file that fails halfway changes nothing.
 * text() therefore has a full set of captions with or without a file.
 */
#include "platform/widgets/HTMLedLanguage.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {
const QHash<QString, QString> &builtIn()
{
    // Built once, on the first call; each object then works on its own copy.
    static const QHash<QString, QString> texts = {
        {"format", "Absatzformat"},
        {"format.p", "Normal"},
        {"format.h1", "Überschrift 1"},
        {"format.h2", "Überschrift 2"},
        {"format.h3", "Überschrift 3"},
        {"format.h4", "Überschrift 4"},
        {"format.pre", "Vorformatiert"},
        {"font", "Schriftart"},
        {"size", "Schriftgröße"},
        {"bold", "Fett"},
        {"italic", "Kursiv"},
        {"underline", "Unterstrichen"},
        {"forecolor", "Schriftfarbe"},
        {"orderedlist", "Nummerierung"},
        {"unorderedlist", "Aufzählungszeichen"},
        {"outdent", "Einzug verkleinern"},
        {"indent", "Einzug vergrößern"},
        {"alignleft", "Linksbündig"},
        {"aligncenter", "Zentriert"},
        {"alignright", "Rechtsbündig"},
        {"alignjustify", "Blocksatz"},
        {"hyperlink", "Hyperlink einfügen"},
        {"image", "Bild einfügen"},
        {"table", "Tabelle einfügen"},
        {"rule", "Horizontale Linie einfügen"},
        {"undo", "Rückgängig"},
        {"redo", "Wiederholen"},
        {"removeformat", "Formatierung entfernen"},
        {"link.title", "Hyperlink"},
        {"link.type", "Typ:"},
        {"link.url", "Link:"},
        {"link.other", "(anderer)"},
        {"ok", "OK"},
        {"cancel", "Abbrechen"},
        {"image.title", "Bild einfügen"},
        {"image.filter", "Bilder (*.jpg *.jpeg *.gif *.png *.bmp);;Alle Dateien (*)"},
        {"image.copyfailed", "Das Bild konnte nicht in den Bilderordner kopiert werden."},
        {"table.title", "Tabelle einfügen"},
        {"table.rows", "Anzahl der Zeilen:"},
        {"table.columns", "Anzahl der Spalten:"},
        {"cut", "Ausschneiden"},
        {"copy", "Kopieren"},
        {"paste", "Einfügen"},
        {"selectall", "Alles markieren"},
    };
    return texts;
}
}

HTMLedLanguage::HTMLedLanguage() : m_texts(builtIn()) {}

bool HTMLedLanguage::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&f);
    QHash<QString, QString> read;
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Only the first element is checked as the root; later elements with other names are
        // passed over.
        if (!root) {
            if (xml.name() != u"language")
                return false;
            root = true;
            continue;
        }
        if (xml.name() == u"text") {
            const QString id = xml.attributes().value("id").toString();
            // Reads up to the closing tag and drops child elements with their text. If an id
            // occurs twice, the last one wins.
            const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (!id.isEmpty())
                read.insert(id, value);
        }
    }
    // Malformed or truncated XML shows only here, after the loop; a file without any element ends
    // here too.
    if (xml.hasError() || !root)
        return false;
    // Starting from the built-in table drops the captions of a file loaded earlier.
    m_texts = builtIn();
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        m_texts.insert(it.key(), it.value());
    return true;
}

// An unknown id comes back as itself.
QString HTMLedLanguage::text(const QString &id) const { return m_texts.value(id, id); }
