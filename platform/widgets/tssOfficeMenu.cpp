/*
 * Turns codes at the start of menu captions into bold and italic fonts. The decorate methods go
 * down through the submenus and pass each entry's text, separators aside, through parse and apply.
 * The text is stored back without its codes, so a second pass over "@BOpen" finds just "Open" and
 * turns bold off.
 */
#include "platform/widgets/tssOfficeMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

tssOfficeMenu::Caption tssOfficeMenu::parse(const QString &caption)
{
    Caption c;
    int i = 0;
    // Codes only count at the very start, each at most once per kind.
    while (i + 1 < caption.size() && caption[i] == u'@') {
        const QChar code = caption[i + 1];
        if (code == u'B' && !c.bold)
            c.bold = true;
        else if (code == u'I' && !c.italic)
            c.italic = true;
        else
            break;
        // "@B@I@BOpen" gives bold, italic and the text "@BOpen": the repeated code ends the loop
        // and stays visible.
        i += 2;
    }
    c.text = caption.mid(i);
    return c;
}

void tssOfficeMenu::apply(QAction *action, const QString &caption)
{
    if (!action)
        return;
    const Caption c = parse(caption);
    action->setText(c.text);
    QFont font = action->font();
    font.setBold(c.bold);
    font.setItalic(c.italic);
    action->setFont(font);
}

void tssOfficeMenu::decorate(QMenuBar *bar)
{
    if (!bar)
        return;
    for (QAction *a : bar->actions()) {
        if (a->menu())
            decorate(a->menu());
        if (!a->isSeparator())
            apply(a, a->text());
    }
}

void tssOfficeMenu::decorate(QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *a : menu->actions()) {
        if (a->menu())
            decorate(a->menu());
        if (!a->isSeparator())
            apply(a, a->text());
    }
}
