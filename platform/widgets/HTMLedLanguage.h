#pragma once
#include <QHash>
#include <QString>

// Captions of the editor's own user interface. The language file is XML:
//   <language name="Deutsch"><text id="bold">Fett</text>...</language>
// Ids missing from the file keep their built-in German caption.
class HTMLedLanguage {
public:
    HTMLedLanguage();
    // False when the file cannot be read or is no such XML; the captions stay.
    bool load(const QString &path);
    QString text(const QString &id) const;

private:
    QHash<QString, QString> m_texts;
};
