/*
 * Runs an address import as a short chain of steps that the buttons enforce: choosing a file
 * enables reading, reading fills the preview grid and enables importing, and importing appends the
 * grid's rows to emails.dat. The grid is the only store between the steps, so the chosen file is
 * not opened again at import. Subclasses supply rowTextOfLine, which turns a file line into a row.
 * The windows are opened through showModal at the end, which first checks that no run is active.
 */
#include "workbench/recipients/AddressImport.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/RunState.h"
#include "workbench/recipients/export1.h"
#include "workbench/recipients/import1.h"
#include "workbench/recipients/import2.h"

#include "common/AnsiCodec.h"
#include "common/BusyCursor.h"
#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/Twips.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxText.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Describes one preview column. The key is read as Latin-1 and the caption as UTF-8, so only the
// caption may hold umlauts.
struct ColumnSpec {
    const char *key;
    const char *caption;
    int widthTwips;
    int kindFlags;
};

// The order is the field order of emails.dat, the same as in RecipientList.cpp. The import writes
// a row's cells from left to right without looking at keys, so reordering these entries would put
// values into the wrong fields.
const ColumnSpec kColumns[] = {
    {"wahl", "Wahl", 800, moxDataGrid::KindCheckBox},
    {"email", "E-Mail Adresse", 3000, moxDataGrid::KindMailLink | moxDataGrid::KindOpensLink},
    {"vorname", "Vorname", 1715, moxDataGrid::KindText},
    {"nachname", "Nachname", 1715, moxDataGrid::KindText},
    {"anrede", "Anrede", 1715, moxDataGrid::KindDropDown},
};

// A failed write is no path error to pass over: going on would report the import as done.
constexpr int kDeviceError = 57;

}

// The name becomes the object name, which AppendImportToList later hands to the error report to
// tell the importers apart.
AddressImport::AddressImport(const QString &name, const QString &headline, const QString &hint, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Import von eMail-Empfängern"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(headline, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);

    Label2 = new QLabel(QStringLiteral("Zu importierende Datei wählen:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);
    moxText1 = new moxText(moxText::FileNameBox, this);
    moxText1->setObjectName(QStringLiteral("moxText1"));
    moxText1->setFileFilter(QStringLiteral("Textdateien (*.txt *.dat *.csv);;Alle Dateien (*.*)"));
    moxText1->setFileDialogTitle(QStringLiteral("Zu importierende Datei wählen"));
    layout->addWidget(moxText1);

    Label3 = new QLabel(QStringLiteral("Vorschau:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);
    Grid3 = new moxDataGrid(this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    Captions::link(Label2, moxText1);
    Captions::link(Label3, Grid3);
    // The stretch factor of 1 gives the grid the height the other rows leave over.
    layout->addWidget(Grid3, 1);

    Label4 = new QLabel(hint, this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    layout->addWidget(Label4);

    auto *buttons = new QHBoxLayout;
    Command1 = new moxCommand3(QStringLiteral("&Einlesen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new moxCommand3(QStringLiteral("&Importieren"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new moxCommand3(QStringLiteral("&Zurück"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch(1);
    buttons->addWidget(Command3);
    layout->addLayout(buttons);

    // Both start disabled: there is no file to read yet and no preview to import.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // Enter reads the chosen file; once it is read, Enter imports it.
    Command1->setDefault(true);
    // The event only ever enables the button; a read disables it again.
    connect(moxText1, &moxText::Change, this, [this] {
        if (moxText1->FileChosen())
            Command1->setEnabled(true);
    });
    connect(Command1, &moxCommand3::Click, this, [this](int) { ReadImportPreview(); });
    connect(Command2, &moxCommand3::Click, this, [this](int) { AppendImportToList(); });
    connect(Command3, &moxCommand3::Click, this, [this](int) { close(); });

    // A twip is 1/1440 inch, so the window measures 6.25 by 5 inches.
    setFixedSize(twipsToPixels(9000), twipsToPixels(7200));
}

AddressImport::~AddressImport() = default;

void AddressImport::addPreviewColumns(moxDataGrid *grid)
{
    // The same grid comes here again whenever another file is read; without this check a second
    // read would add five more columns.
    if (grid->Columns() > 0)
        return;
    for (const ColumnSpec &c : kColumns)
        grid->AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.caption), c.widthTwips,
                        moxDataGrid::AlignLeft, true, c.kindFlags);
}

QString AddressImport::finishedText()
{
    // The import writes only to the file and leaves the main window's list alone, hence the
    // request to restart.
    return QStringLiteral("Der Datenimport ist abgeschlossen.\r\rBitte beenden Sie nun das Programm und rufen es\r"
                          "anschließend erneut auf. Erst dann sind alle importierten\rDaten vorhanden.");
}

// Tests each line against the code page and builds the question from the failures. With seven such
// lines it says "7 Zeilen enthalten", adds "Die ersten 5:" and lists five. An empty result means
// there is nothing to ask.
QString AddressImport::unstorableQuestion(const QStringList &lines)
{
    constexpr int kShown = 5;
    constexpr int kShownLength = 100;  // of each line; a line may be of any length
    const auto shortened = [](const QString &line) {
        // A line of 100 characters stays whole; one of 101 is cut to 100 plus the ellipsis.
        return line.size() > kShownLength ? line.left(kShownLength) + QStringLiteral("…") : line;
    };
    QStringList shown;
    int count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (AnsiCodec::canEncode(lines[i]))
            continue;
        // The count rises before the comparison and goes on past five, so the total is right
        // although only five are listed. Both texts go in through one arg call, because a "%3"
        // inside the first would otherwise be taken for a placeholder.
        if (++count <= kShown)
            shown << QStringLiteral("Zeile %1: %2\r    gespeichert als: %3")
                         .arg(i + 1)
                         .arg(shortened(lines[i]), shortened(AnsiCodec::decode(AnsiCodec::encode(lines[i]))));
    }
    if (count == 0)
        return {};
    return (count == 1 ? QStringLiteral("1 Zeile enthält")
                       : QStringLiteral("%1 Zeilen enthalten").arg(count))
           + QStringLiteral(" Zeichen, die in der Empfängerliste nicht gespeichert werden können; sie würden als "
                            "„?“ gespeichert.")
           + (count > kShown ? QStringLiteral(" Die ersten %1:").arg(kShown) : QString()) + QStringLiteral("\r\r")
           + shown.join(QStringLiteral("\r")) + QStringLiteral("\r\rTrotzdem importieren?");
}

void AddressImport::ReadImportPreview()
{
    const QString path = moxText1->Text();
    LineFile::ReadResult file;
    {
        // This block ends before any message is shown, so the hourglass is gone by the time MsgBox
        // waits for an answer.
        BusyCursor busy;
        Grid3->LockRedraw(true);
        addPreviewColumns(Grid3);
        // Most programs today write UTF-8; older lists are in the code page.
        file = LineFile::read(path, LineFile::LoneLf::EndsLine, LineFile::Encoding::Utf8WhenValid);
        if (file.ok()) {
            for (const QString &line : file.lines)
                Grid3->AddRow(rowTextOfLine(line));
        }
        Grid3->LockRedraw(false);
        Grid3->Redraw();
        // Rows count from 1, and an empty file leaves no row to select.
        if (file.ok() && Grid3->Rows() > 0)
            Grid3->setRow(1);
        Grid3->Redraw();
    }
    // Returning here leaves the buttons as they were, so the user can try the same file again or
    // choose another.
    if (!file.ok()) {
        const QString text = file.status == LineFile::ReadStatus::Missing
                                 ? QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.")
                                       .arg(QDir::toNativeSeparators(path))
                                 : file.error;
        MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Import"));
        return;
    }
    // Reading adds to the rows already there, so a second click would list the same lines twice.
    // The button comes back when moxText1 reports a change with a file chosen.
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    Command2->setDefault(true);
}

// Collects the preview rows, asks about characters the list cannot store, appends the lines and
// reports the end. The order matters: the question comes before the write, so a refusal leaves
// emails.dat untouched and the import button enabled.
void AddressImport::AppendImportToList()
{
    FormBusy busyForm(this);
    try {
        QStringList lines;
        {
            BusyCursor busy;
            const int rows = Grid3->Rows();
            for (int r = 1; r <= rows; ++r) {
                // Cells are joined by TAB in the grid and by ";" in the file, so five cells give a
                // line with four semicolons.
                runPassingOver13And75([&] { lines.append(Grid3->RowText(r).replace(u'\t', u';')); });
            }
        }
        // An empty question skips the prompt. No is the default button, so pressing Enter by
        // reflex does not import lossy text.
        if (const QString question = unstorableQuestion(lines); !question.isEmpty()
            && MsgBox(question, Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Import"),
                      Prompt::Answer::No)
                   != Prompt::Answer::Yes)
            return;
        {
            BusyCursor busy;
            runPassingOver13And75([&] {
                QString error;
                // The throw carries the reason to the catch below, past the steps that disable the
                // button and announce success.
                if (!LineFile::append(ProgramFolder::file(QStringLiteral("emails.dat")), lines, &error))
                    throw RuntimeError(kDeviceError, error);
            });
        }
        runPassingOver13And75([&] { Grid3->Redraw(); });
        // Only reached after the write; a further click would append the same rows again.
        runPassingOver13And75([&] { Command2->setEnabled(false); });
        runPassingOver13And75([&] {
            MsgBox(finishedText(), Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Import"));
        });
    } catch (const RuntimeError &e) {
        ShowErrorReport(e, objectName());
    }
}

// True means the caller must stop, and the user has already been told why.
bool AddressImport::refuseWhileRunning()
{
    // A run walks the list and writes it back; rows appended under it would be a surprise.
    if (!RunState::anyActive())
        return false;
    MsgBox(RunState::refusal(), Prompt::Buttons::Ok, Prompt::Icon::Information);
    return true;
}

// The body is visible only in this source, so a further importer needs its showModal defined here
// as well.
template <class Window>
void AddressImport::showImportModal()
{
    if (refuseWhileRunning())
        return;
    // The window is destroyed by this call, so nothing may use it afterwards.
    execAndDelete(new Window);
}

void import1::showModal() { showImportModal<import1>(); }
void import2::showModal() { showImportModal<import2>(); }

