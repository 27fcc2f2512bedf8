/*
 * Ties a search box to the address column of the recipient grid. A change of the text searches
 * from the top, while the box's button goes on below the current row, so the grid's current row is
 * the only search position kept. Gaining and losing focus also set the text, and so start a search
 * of their own.
 */
#include "workbench/recipients/RecipientSearch.h"

#include "common/BusyCursor.h"
#include "common/Prompt.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxText.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/Form1Pictures.h"

#include <QColor>

namespace {
constexpr int kEmailColumn = 2;
const QColor kPlaceholderColour(0x80, 0x80, 0x80);
}

RecipientSearch::RecipientSearch(Form1 *form) : QObject(form), m_form(form)
{
    moxText *box = m_form->moxText2;
    // Without the box nothing is connected, so the handlers can use it unchecked; the grid is
    // tested at each search.
    if (!box)
        return;
    // Outside the box's focus it shows its placeholder in grey, and its own button.
    box->setForeColor(kPlaceholderColour);
    box->setButtonVisible(true);
    box->setButtonPicture(Form1Pictures::icon(QStringLiteral("suchen")));
    connect(box, &moxText::GotFocus, this, &RecipientSearch::focusGot);
    connect(box, &moxText::LostFocus, this, &RecipientSearch::focusLost);
    connect(box, &moxText::Change, this, &RecipientSearch::textChanged);
    connect(box, &moxText::ButtonClick, this, &RecipientSearch::findNext);
}

void RecipientSearch::focusGot()
{
    m_form->moxText2->setForeColor(Qt::black);
    // Empty text gives the pattern "*", which fits the first row of a filled grid.
    m_form->moxText2->setText(QString());
}

void RecipientSearch::focusLost()
{
    m_form->moxText2->setForeColor(kPlaceholderColour);
    m_form->moxText2->setText(placeholder());
}

void RecipientSearch::textChanged()
{
    moxDataGrid *grid = m_form->Grid1;
    if (!grid)
        return;
    BusyCursor busy;
    const int row = grid->FindRow(pattern(m_form->moxText2->Text()), kEmailColumn);
    // Rows count from 1; a lower result means no match, and the current row stays.
    if (row >= 1)
        grid->setRow(row);
}

void RecipientSearch::findNext()
{
    moxDataGrid *grid = m_form->Grid1;
    if (!grid)
        return;
    int row = 0;
    {
        BusyCursor busy;
        // Starting at the current row would find the same match again: from row 4 the search
        // begins at row 5.
        row = grid->FindRow(pattern(m_form->moxText2->Text()), kEmailColumn, grid->Row() + 1);
        if (row >= 1)
            grid->setRow(row);
    }
    // Asked outside the block above, so that the busy cursor has ended before the message waits
    // for the user.
    if (row < 1)
        MsgBox(noFurtherEntry(), Prompt::Buttons::Ok, Prompt::Icon::Information, programTitle());
}
