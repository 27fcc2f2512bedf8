/*
 * Supplies the title and format hint of an import for semicolon-separated recipient lines and
 * converts such a line to tab-separated preview text.
 */
#include "workbench/recipients/import1.h"

import1::import1(QWidget *parent)
    : AddressImport(QStringLiteral("import1"),
                    QStringLiteral("Import von eMail-Empfängern mit Anrede, Vorname und Name"),
                    QStringLiteral("Bitte beachten Sie, dass die einzulesenden Adressen in folgender Form vorhanden "
                                   "sind:\nWAHR/FALSCH(MARKIERT);EMAIL;VORNAME;NACHNAME;ANREDE\n"
                                   "Wahr;max@mustermann.de;Max;Mustermann;Herr\n"
                                   "(für jeden Eintrag eine Zeile anlegen!)"),
                    parent)
{
}

QString import1::rowTextFromLine(const QString &line)
{
    // Copied because replace works in place; "Wahr;a;b" becomes three cells, and quotes do not
    // protect a ";".
    QString row = line;
    return row.replace(u';', u'\t');
}
