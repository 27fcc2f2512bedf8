/*
 * Builds a dialog that loads the stored recipients into a preview grid while it is being
 * constructed, and on request writes the grid's rows to a file the user picks. The export reads
 * the grid and not emails.dat again, so what is written is what was loaded at opening. Semicolons
 * become tabs on the way in and turn back on the way out. A failed load switches the export button
 * off, and errors during the export end in one report.
 */
#include "workbench/recipients/export1.h"
#include "workbench/recipients/AddressImport.h"

#include "common/BusyCursor.h"
#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/Twips.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/CommonDialog.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A failed write is no path error to pass over: going on would report the export as done.
constexpr int kDeviceError = 57;

}

export1::export1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("export1"));
    setWindowTitle(QStringLiteral("Export der Empfängerdaten"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Export der Empfängerdaten"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);

    Label3 = new QLabel(QStringLiteral("Vorschau:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);
    Grid3 = new moxDataGrid(this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    Captions::link(Label3, Grid3);
    layout->addWidget(Grid3, 1);

    Label4 = new QLabel(QStringLiteral("Hier werden die verfügbaren Empfänger wie folgt in eine ASCII-Datei "
                                       "exportiert:\nWAHR/FALSCH;EMAIL;VORNAME;NACHNAME;ANREDE (pro Datensatz eine "
                                       "Zeile)"),
                        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    layout->addWidget(Label4);

    Dialog1 = new CommonDialog(this);
    Dialog1->setObjectName(QStringLiteral("Dialog1"));

    auto *buttons = new QHBoxLayout;
    Command2 = new moxCommand3(QStringLiteral("&Export"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command3 = new moxCommand3(QStringLiteral("&Zurück"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    buttons->addWidget(Command2);
    buttons->addStretch(1);
    buttons->addWidget(Command3);
    layout->addLayout(buttons);

    connect(Command2, &moxCommand3::Click, this, [this](int) { ExportRecipients(); });
    connect(Command3, &moxCommand3::Click, this, [this](int) { close(); });

    setFixedSize(twipsToPixels(9000), twipsToPixels(6600));
    // Has to run after the controls exist, since it fills Grid3 and may disable Command2, and
    // before the measuring below, since it adds the columns whose width is summed there.
    LoadExportPreview();
    // Wider than designed when the five columns would not fit beside the row numbers.
    const QMargins margins = layout->contentsMargins();
    // Row number header, all columns, vertical scroll bar and the frame on both sides: 40 + 560 +
    // 17 + 2 * 1 gives 619 pixels.
    const int gridWidth = Grid3->verticalHeader()->sizeHint().width() + Grid3->horizontalHeader()->length()
                          + Grid3->verticalScrollBar()->sizeHint().width() + 2 * Grid3->frameWidth();
    // The layout's margins come on top, and the dialog only ever grows: 619 + 9 + 9 = 637 replaces
    // a width of 600, while a smaller sum leaves the 600.
    setFixedWidth(std::max(width(), gridWidth + margins.left() + margins.right()));
}

export1::~export1() = default;

void export1::showModal()
{
    // A new dialog for each call, so the preview is read afresh from the file every time.
    execAndDelete(new export1);
}

void export1::LoadExportPreview()
{
    // Declared outside the block because its status is looked at after the busy cursor has ended.
    LineFile::ReadResult file;
    {
        BusyCursor busy;
        // Redrawing stays locked while columns and rows are added, and is released before the
        // first row is selected.
        Grid3->LockRedraw(true);
        AddressImport::addPreviewColumns(Grid3);
        file = LineFile::read(ProgramFolder::file(QStringLiteral("emails.dat")));
        // A missing file also lands here as not ok: the preview stays empty, but the export button
        // stays enabled, unlike after a failed read.
        if (file.ok()) {
            for (const QString &line : file.lines)
                Grid3->AddRow(QString(line).replace(u';', u'\t'));
        }
        Grid3->LockRedraw(false);
        Grid3->Redraw();
        if (Grid3->Rows() > 0)
            Grid3->setRow(1);
        Grid3->Redraw();
    }
    // A list that exists but cannot be read must not be exported as an empty one.
    if (file.status == LineFile::ReadStatus::Failed) {
        Command2->setEnabled(false);
        MsgBox(file.error, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Export"));
    }
}

void export1::ExportRecipients()
{
    FormBusy busyForm(this);
    try {
        // Makes a cancelled dialog arrive as a RuntimeError, which the inner catch below tells
        // apart by its number.
        Dialog1->setCancelError(true);
        Dialog1->setDialogTitle(QStringLiteral("Empfängerliste exportieren"));
        Dialog1->setDefaultExt(QStringLiteral(".txt"));
        Dialog1->setInitDir(ProgramFolder::path());
        Dialog1->setFilterIndex(1);
        Dialog1->setFilter(QStringLiteral("ASCII Textdatei (*.txt)|*.txt"));
        try {
            Dialog1->ShowSave();
        } catch (const RuntimeError &e) {
            // Cancelling ends the export silently; any other error is thrown on to the outer catch
            // and reported there.
            if (e.number == CommonDialog::CancelErrorNumber)
                return;
            throw;
        }
        const QString path = Dialog1->FileName();
        // All rows are gathered before the target is opened for writing, so the file is written in
        // one call.
        QStringList lines;
        {
            BusyCursor busy;
            const int rows = Grid3->Rows();
            // Grid rows run from 1 to Rows() inclusive. With no rows the loop is skipped and an
            // empty list is written.
            for (int r = 1; r <= rows; ++r)
                runPassingOver13And75([&] { lines.append(Grid3->RowText(r).replace(u'\t', u';')); });
            runPassingOver13And75([&] {
                QString error;
                // The failure is raised under 57, which is neither 13 nor 75, so it gets past the
                // wrapper to the outer catch and the success message is not reached.
                if (!LineFile::write(path, lines, &error))
                    throw RuntimeError(kDeviceError, error);
            });
        }
        runPassingOver13And75([&] { Grid3->Redraw(); });
        runPassingOver13And75([&] {
            MsgBox(QStringLiteral("Die Daten wurden erfolgreich exportiert."), Prompt::Buttons::Ok,
                   Prompt::Icon::Information, QStringLiteral("Export"));
        });
    } catch (const RuntimeError &e) {
        ShowErrorReport(e, objectName());
    }
}
