/*
 * Runs the shared TemplateEditor on the user's own template file, whose path comes from
 * CompositionInserts; size, caption and object name are all this class adds.
 */
#include "workbench/compose/eigene_vorlage1.h"

#include "workbench/compose/CompositionInserts.h"

eigene_vorlage1::eigene_vorlage1(Form1 *form, QWidget *parent)
    : TemplateEditor(QStringLiteral("eigene_vorlage1"), QStringLiteral("Eigene Vorlage entwerfen"), QSize(10620, 7110),
                     form, parent)
{
    setUpEditor();
}

void eigene_vorlage1::showModal(Form1 *form) { runModal(new eigene_vorlage1(form)); }

QString eigene_vorlage1::templateFile() const { return CompositionInserts::ownTemplateFile(); }
