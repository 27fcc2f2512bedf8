#pragma once
#include "workbench/recipients/AddressImport.h"

// Imports lines in the emails.dat form: send mark, address, first name, last
// name and salutation joined by ";".
class import1 : public AddressImport {
    Q_OBJECT
public:
    explicit import1(QWidget *parent = nullptr);
    static void showModal();

    // A line of the chosen file as a preview row: every ";" becomes a cell break.
    static QString rowTextFromLine(const QString &line);

protected:
    QString rowTextOfLine(const QString &line) const override { return rowTextFromLine(line); }
};
