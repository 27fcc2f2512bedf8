#pragma once
#include "workbench/compose/TemplateEditor.h"

// The editor of the user's own newsletter template eigene_vorlage.html.
class eigene_vorlage1 : public TemplateEditor {
    Q_OBJECT
public:
    explicit eigene_vorlage1(Form1 *form = nullptr, QWidget *parent = nullptr);

    // Opens a new window modally and destroys it when it has closed.
    static void showModal(Form1 *form = nullptr);

    QString templateFile() const override;
};
