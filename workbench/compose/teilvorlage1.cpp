/*
 * Opens the template editor on one of three part files. showModal puts the part key into the
 * hidden Label1 before runModal starts the window, and templateFile reads it back and maps it to a
 * path.
 */
#include "workbench/compose/teilvorlage1.h"

#include <QLabel>

teilvorlage1::teilvorlage1(Form1 *form, QWidget *parent)
    : TemplateEditor(QStringLiteral("teilvorlage1"), QStringLiteral("Teilvorlagenbereich: "), QSize(10590, 4725), form,
                     parent)
{
    // Made ahead of setUpEditor because templateFile dereferences Label1.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    Label1->setVisible(false);
    setUpEditor();
}

void teilvorlage1::showModal(const QString &caption, const QString &partKey, Form1 *form)
{
    auto *window = new teilvorlage1(form);
    window->setWindowTitle(caption);
    window->Label1->setText(partKey);
    runModal(window);
}

// The comparison is case-sensitive, so "Header" yields the empty path.
QString teilvorlage1::partFile(const QString &partKey)
{
    if (partKey == u"header")
        return QStringLiteral("vorlagen/header.html");
    if (partKey == u"haupt")
        return QStringLiteral("vorlagen/haupt.html");
    if (partKey == u"footer")
        return QStringLiteral("vorlagen/footer.html");
    return {};
}

QString teilvorlage1::templateFile() const { return partFile(Label1->text()); }
