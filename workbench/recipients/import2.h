#pragma once
#include "workbench/recipients/AddressImport.h"

// Imports a plain list with one address a line: every line becomes a marked
// recipient whose address is the whole line, untrimmed.
class import2 : public AddressImport {
    Q_OBJECT
public:
    explicit import2(QWidget *parent = nullptr);
    static void showModal();

    static QString rowTextFromLine(const QString &line);

protected:
    QString rowTextOfLine(const QString &line) const override { return rowTextFromLine(line); }
};
