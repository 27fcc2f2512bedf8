/*
 * Supplies the texts of an import for lists with one address a line and wraps each line into a
 * five-cell preview row.
 */
#include "workbench/recipients/import2.h"

import2::import2(QWidget *parent)
    : AddressImport(QStringLiteral("import2"),
                    QStringLiteral("Import von eMail-Empfängern (1 eMail-Adresse pro Zeile)"),
                    QStringLiteral("Bitte beachten Sie, dass die einzulesende Datei pro Zeile nur eine eMail-Adresse "
                                   "beinhalten darf. Es dürfen keine Kommas oder Tabs zur Trennung zwischen den "
                                   "eMails stehen. Lediglich eine eMail-Adresse pro Zeile."),
                    parent)
{
}

QString import2::rowTextFromLine(const QString &line)
{
    // One tab before and three after the line give five cells, the last three empty.
    return QStringLiteral("Wahr\t") + line + QStringLiteral("\t\t\t");
}
