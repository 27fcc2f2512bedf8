#include "workbench/sending/SendStatus.h"

#include "common/BusyCursor.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Records.h"
#include "common/RuntimeError.h"
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/xpProgress.h"
#include "platform/widgets/moxDataGrid.h"
#include "workbench/mainwindow/Form1.h"

#include <QCoreApplication>
#include <QLabel>

SendStatus::SendStatus(Form1 *form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("SendStatus"));
    connect(m_form->moxSMTP1, &moxSMTP::MessageSent, this, &SendStatus::onMessageSent);
}

void SendStatus::LoadSendStatusList()
{
    BusyCursor busy;
    moxDataGrid *grid = m_form->Grid2;
    grid->LockRedraw(true);
    // Columns are added only to a grid that has none, so a repeated load does not double them.
    if (grid->Columns() == 0) {
        grid->AddColumn(QStringLiteral("mailout"), QStringLiteral("Status"), 700, moxDataGrid::AlignLeft, true,
                        moxDataGrid::KindCheckBox);
        grid->AddColumn(QStringLiteral("mail1"), QStringLiteral("E-Mail Adresse"), 4750, moxDataGrid::AlignLeft,
                        true, moxDataGrid::KindMailLink);
        grid->AddColumn(QStringLiteral("gesendet"), QStringLiteral("Meldung"), 2400, moxDataGrid::AlignLeft, true,
                        moxDataGrid::KindText);
        grid->AddColumn(QStringLiteral("sonstiges"), QStringLiteral("Sonstiges"), 2000, moxDataGrid::AlignLeft,
                        true, moxDataGrid::KindText);
    }

    const LineFile::ReadResult file = LineFile::read(ProgramFolder::file(QStringLiteral("gesendete.dat")));
    // The fields must stand in the file in the order of the columns above, since they are matched
    // by position alone.
    for (const QString &line : file.lines)
        grid->AddRow(QString(line).replace(u';', u'\t'));

    grid->LockRedraw(false);
    grid->Redraw();
    grid->setRow(1);
    grid->Redraw();
    if (file.status == LineFile::ReadStatus::Failed)
        throw RuntimeError(RuntimeError::PathFileAccess, file.error);
}

void SendStatus::insertTopRow(const QStringList &values)
{
    // Grid rows count from 1, so position 1 is the top and the new row is the one selected next.
    m_form->Grid2->AddRow(values.join(u'\t'), 1);
    m_form->Grid2->setRow(1);
}

void SendStatus::addFailureRow(const QString &address, const QString &errorText, int errorNumber)
{
    insertTopRow({QStringLiteral("Falsch"), address, errorText, QString::number(errorNumber)});
}

void SendStatus::markArchiveFailure(const QString &address, const QString &errorText, int errorNumber)
{
    const QStringList text = {QStringLiteral("Gesendet, ") + errorText, QString::number(errorNumber)};
    const QStringList success = SendStatusRow::success(address).toFields();
    moxDataGrid *grid = m_form->Grid2;
    bool topIsThisMessage = grid->Rows() >= 1;
    for (int column = 1; topIsThisMessage && column <= success.size(); ++column)
        topIsThisMessage = grid->Cell(1, column) == success.at(column - 1);
    if (!topIsThisMessage) {
        insertTopRow({success.at(0), address, text.at(0), text.at(1)});
        return;
    }
    grid->setCell(1, 3, text.at(0));
    grid->setCell(1, 4, text.at(1));
    grid->setRow(1);
}

void SendStatus::onMessageSent()
{
    m_form->lblStatus->setText(QStringLiteral("Nachricht wird versandt..."));
    bool isNumber = false;
    const int row = m_form->Label4->text().toInt(&isNumber);
    // Without a row number only the caption changes: no status row is added, even if a test
    // recipient is set.
    if (!isNumber) {
        m_form->anwen->setText(QStringLiteral("Testemail"));
        return;
    }
    const moxDataGridRow item = m_form->Grid1->RowItem(row);
    if (item.isNull())
        return; // the row is gone: no status row
    // What counts is whether a test recipient is set, not what it holds, so an empty typed address
    // also takes precedence over the grid's.
    const QString address = m_testRecipient ? *m_testRecipient : item.Cell(QStringLiteral("email"));
    m_form->anwen->setText(address);
    insertTopRow(SendStatusRow::success(address).toFields());
    m_form->ProgressBar1->setValue(0);
    QCoreApplication::processEvents();
}
