#pragma once
#include "workbench/compose/TemplateEditor.h"

class QLabel;

// The editor of one part template (header, main part or footer in vorlagen/);
// the opener gives the caption and, in the hidden Label1, the part key.
class teilvorlage1 : public TemplateEditor {
    Q_OBJECT
public:
    explicit teilvorlage1(Form1 *form = nullptr, QWidget *parent = nullptr);

    // Opens a new window modally with this caption and part key and destroys it
    // when it has closed.
    static void showModal(const QString &caption, const QString &partKey, Form1 *form = nullptr);

    // The part's file for the exact key "header", "haupt" or "footer"; "" for any other.
    static QString partFile(const QString &partKey);

    QString templateFile() const override;

    QLabel *Label1 = nullptr;  // hidden: the part key
};
