#include "workbench/recipients/RecipientList.h"

#include "common/AnsiCodec.h"
#include "common/BusyCursor.h"
#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RegularFile.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridPictures.h"
#include "platform/widgets/moxDataGridRow.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/recipients/hinedit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QToolTip>

#include <optional>

namespace {

const QString kFileName = QStringLiteral("emails.dat");

struct ColumnSpec {
    const char *key;
    const char *caption;
    int widthTwips;
    int kindFlags;
};

// Grid1's columns in the order the file stores the fields.
const ColumnSpec kColumns[] = {
    {"wahl", "Wahl", 800, moxDataGrid::KindCheckBox},
    {"email", "E-Mail Adresse", 3000, moxDataGrid::KindOpensLink + moxDataGrid::KindMailLink},
    {"vorname", "Vorname", 2040, moxDataGrid::KindText},
    {"nachname", "Nachname", 2500, moxDataGrid::KindText},
    {"anrede", "Anrede", 1715, moxDataGrid::KindDropDown},
};

// Grid columns count from 1, so this is "anrede", the fifth entry of kColumns. A change in the
// order there has to be followed here.
constexpr int kSalutationColumn = 5;

// Shows a message without the hourglass over it.
Prompt::Answer tell(const QString &text, Prompt::Buttons buttons, Prompt::Icon icon, const QString &title = {},
                    std::optional<Prompt::Answer> defaultButton = std::nullopt)
{
    // Qt stacks override cursors: the arrow goes on top of the hourglass and is taken off after
    // the answer, which brings the hourglass back for the caller.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const Prompt::Answer a = MsgBox(text, buttons, icon, title, defaultButton);
    if (busy)
        QApplication::restoreOverrideCursor();
    return a;
}

// Missing and Failed are kept apart because loadRows() treats them differently: a missing file is
// an empty list, an unreadable one blocks saving.
enum class ReadOutcome { Ok, Missing, Failed };

// Reads the whole file as it lies on disk (a regular file of a list's size only);
// *why, when given, receives the German reason of a failure.
ReadOutcome readBytes(const QString &path, QByteArray *bytes, QString *why = nullptr)
{
    RegularFile::Read file = RegularFile::readAll(path);
    if (why)
        *why = file.reason;
    if (file.status == RegularFile::Status::Missing)
        return ReadOutcome::Missing;
    if (file.status == RegularFile::Status::Failed)
        return ReadOutcome::Failed;
    *bytes = std::move(file.bytes);
    return ReadOutcome::Ok;
}

// Change detection only: tells the bytes this program last read or wrote.
QByteArray fingerprintOf(QByteArrayView bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5); }

}

// The form is parent and target at once. Its grid and buttons must exist by now, because controls
// that are null here are not connected later.
RecipientList::RecipientList(Form1 *form) : QObject(form), m_form(form)
{
    connectControls();
}

QString RecipientList::filePath() const { return ProgramFolder::file(kFileName); }

void RecipientList::connectControls()
{
    moxDataGrid *grid = m_form->Grid1;
    if (grid) {
        // A ";" would add a field at the next start and TAB, CR or LF would split
        // or shift the row, so the cell editor never takes them in.
        grid->setRefusedCharacters(refusedCellCharacters());
        // The file's code page lacks most of Unicode; such a character would come
        // back as "?" at the next start.
        grid->setTextCheck([](int, const QString &text) { return hinedit::unstorableHint(text); });
        connect(grid, &moxDataGrid::CellEdited, this, [this] { SaveRecipientList(); });
        connect(grid, &moxDataGrid::BeforeEdit, this, &RecipientList::prepareCellEditor);
        connect(grid, &moxDataGrid::ColumnWidthChanged, this, &RecipientList::saveColumnWidths);
        connect(grid, &moxDataGrid::RowChanged, this, &RecipientList::ShowCurrentRow);
        connect(grid, &moxDataGrid::KeyPress, this, &RecipientList::refuseTypedSeparator);
    }
    for (int i = 0; i < m_form->Command1.size(); ++i) {
        moxCommand3 *button = m_form->Command1[i];
        if (!button)
            continue;
        connect(button, &moxCommand3::Click, this, [this, i] { handleCommandClick(i); });
        if (i == 2)
            connect(button, &moxCommand3::MenuClick, this, [this](const QString &key) { handleCommandMenu(key); });
    }
}

QString RecipientList::refusedCellCharacters() { return QString::fromUtf16(LineFile::kRefusedCellChars); }

QStringList RecipientList::salutationChoices()
{
    return {QStringLiteral("An"),         QStringLiteral("An das"),         QStringLiteral("An den"),
            QStringLiteral("An die"),     QStringLiteral("Frau"),           QStringLiteral("Frau Dr."),
            QStringLiteral("Frau Prof."), QStringLiteral("Frau Prof. Dr."), QStringLiteral("Herr"),
            QStringLiteral("Herr Dr."),   QStringLiteral("Herr Prof."),     QStringLiteral("Herr Prof. Dr."),
            QStringLiteral("Firma"),      QStringLiteral("Verein")};
}

// Replaces each semicolon, with no quoting or escaping: "1;;A" becomes three cells with an empty
// one in the middle. lineFromRowText() gives back the same line as long as no cell holds a
// semicolon or TAB, which is why the cell editor refuses both.
QString RecipientList::rowTextFromLine(const QString &line)
{
    QString text = line;
    return text.replace(u';', u'\t');
}

QString RecipientList::lineFromRowText(const QString &rowText)
{
    QString line = rowText;
    return line.replace(u'\t', u';');
}

QString RecipientList::countText(int rows) { return QString::number(rows) + QStringLiteral(" Empfänger vorhanden."); }

QString RecipientList::clearQuestion()
{
    return QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Empfängerliste\r"
                          "unwiderruflich gelöscht.");
}

QString RecipientList::deleteQuestion(const QString &anrede, const QString &vorname, const QString &nachname,
                                      const QString &email)
{
    return QStringLiteral("Wollen Sie den Eintrag:\r\r") + anrede + u'\r' + vorname + u' ' + nachname + u'\r' +
           email + QStringLiteral("\r\rwirklich löschen?");
}

void RecipientList::addColumns()
{
    moxDataGrid *grid = m_form->Grid1;
    for (const ColumnSpec &c : kColumns)
        grid->AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.caption), c.widthTwips,
                        moxDataGrid::AlignLeft, true, c.kindFlags);
}

void RecipientList::addRows(const QStringList &lines)
{
    moxDataGrid *grid = m_form->Grid1;
    const QString emailKey = QStringLiteral("email");
    // Also used for lines taken in during a save, so it adds at the bottom and clears nothing.
    for (const QString &line : lines) {
        moxDataGridRow row = grid->AddRow(rowTextFromLine(line));
        // Marks rows that have an address. Picture 1 is the icon LoadRecipientList() puts into the
        // grid's pictures before any row is added.
        if (!row.Cell(emailKey).isEmpty())
            row.setCellPicture(emailKey, 1);
    }
}

// Must get exactly the bytes that lie on disk; with others takeInAppendedLines() would no longer
// recognise the stored part and ignore appended lines.
void RecipientList::noteStoredBytes(const QByteArray &bytes)
{
    m_storedSize = bytes.size();
    m_storedFingerprint = fingerprintOf(bytes);
}

// Adds every line of emails.dat as a row at the bottom. False when the file
// exists but cannot be read.
bool RecipientList::loadRows()
{
    QByteArray bytes;
    const ReadOutcome outcome = readBytes(filePath(), &bytes, &m_readFailure);
    if (outcome == ReadOutcome::Failed) {
        m_savesBlocked = true;
        return false;
    }
    addRows(LineFile::splitLines(AnsiCodec::decode(bytes)));
    noteStoredBytes(bytes);
    m_savesBlocked = false;
    return true;
}

// Lines that were appended to emails.dat behind this program's back (the address
// importers append and ask for a restart) become rows at the bottom, where the
// next start would show them, so that the rewrite does not drop them.
bool RecipientList::takeInAppendedLines()
{
    // The size is compared first because it is cheap: a file that has not grown has nothing
    // appended and need not be read.
    const QFileInfo info(filePath());
    if (!info.isFile() || info.size() <= m_storedSize)
        return false;
    QByteArray bytes;
    // The size is checked again on the bytes really read, since the file may have changed in
    // between; first() below needs at least m_storedSize bytes.
    if (readBytes(filePath(), &bytes) != ReadOutcome::Ok || bytes.size() <= m_storedSize)
        return false;
    // With 100 bytes stored and 140 on disk, the first 100 must give the old fingerprint; the
    // other 40 are then the new lines.
    if (fingerprintOf(QByteArrayView(bytes).first(m_storedSize)) != m_storedFingerprint)
        return false;  // changed in place, not appended to
    // The importers end every line they add with CR LF, and put one after a stored
    // last line that had none; that one closes a row the grid already shows.
    QByteArray appended = bytes.mid(m_storedSize);
    // If the stored part ends in "a;b" and CR LF, "c;d", CR LF follow, the first CR LF is dropped
    // and one row remains. Left in, it would add an empty row.
    if (LineFile::lacksFinalLineEnd(QByteArrayView(bytes).first(m_storedSize))
        && appended.startsWith("\r\n"))
        appended.remove(0, 2);
    m_form->Grid1->LockRedraw(true);
    addRows(LineFile::splitLines(AnsiCodec::decode(appended)));
    m_form->Grid1->LockRedraw(false);
    return true;
}

void RecipientList::LoadRecipientList()
{
    moxDataGrid *grid = m_form->Grid1;
    if (!grid)
        return;
    bool loaded = false;
    {
        BusyCursor busy;
        grid->LockRedraw(true);
        if (grid->Pictures()->Count() == 0) {
            QIcon icon;
            if (!m_form->Image1.isEmpty() && m_form->Image1[0])
                icon = QIcon(m_form->Image1[0]->pixmap());
            grid->Pictures()->Add(icon);
        }
        if (grid->Columns() == 0)
            addColumns();
        loaded = loadRows();
        grid->LockRedraw(false);
        grid->Redraw();
        if (grid->Rows() > 0)
            grid->setRow(1);
        grid->Redraw();
        // The report folder is only created; an existing one is no error.
        QDir().mkpath(ProgramFolder::file(QStringLiteral("report")));
    }
    if (!loaded) {
        const QString why = m_readFailure.isEmpty() ? QString() : m_readFailure + QStringLiteral("\n\n");
        tell(QStringLiteral("Die Empfängerliste \"%1\" konnte nicht gelesen werden.\n\n%2"
                            "Damit keine Empfänger verloren gehen, werden Änderungen an der Liste nicht "
                            "gespeichert, bis die Datei wieder gelesen werden kann.")
                 .arg(QDir::toNativeSeparators(filePath()), why),
             Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
}

// Replaces the grid's rows with the file's. True means the list was read and may be saved again.
bool RecipientList::ReloadRecipientList()
{
    moxDataGrid *grid = m_form->Grid1;
    if (!grid)
        return false;
    // Tries the file before the grid is emptied, so an unreadable file leaves the shown list as it
    // is. A missing file passes this test and gives an empty list.
    const LineFile::ReadResult probe = LineFile::read(filePath());
    if (probe.status == LineFile::ReadStatus::Failed) {
        tell(probe.error, Prompt::Buttons::Ok, Prompt::Icon::Critical);
        return false;
    }
    {
        BusyCursor busy;
        grid->LockRedraw(true);
        grid->Clear();
        grid->LockRedraw(false);
    }
    LoadRecipientList();
    UpdateCountLabels();
    // The file is read a second time by the load, which can fail even though the test went well;
    // the save block tells.
    return !m_savesBlocked;
}

// Writes the whole grid to emails.dat, not just the changed row. False means the file was not
// written, because of no grid, blocked saves or a write error; the last two have already been
// reported to the user.
bool RecipientList::SaveRecipientList()
{
    moxDataGrid *grid = m_form->Grid1;
    if (!grid)
        return false;
    if (m_savesBlocked) {
        tell(QStringLiteral("Die Empfängerliste wurde nicht gespeichert, weil \"%1\" beim Laden nicht gelesen "
                            "werden konnte. Die Datei bleibt unverändert.")
                 .arg(kFileName),
             Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return false;
    }
    QString error;
    bool ok = false;
    bool tookIn = false;
    {
        BusyCursor busy;
        // Has to come before the rows are counted, since it may add some. Otherwise the rewrite
        // would drop lines an importer has just appended.
        tookIn = takeInAppendedLines();
        const int rows = grid->Rows();
        QStringList lines;
        lines.reserve(rows);
        for (int r = 1; r <= rows; ++r)
            lines.append(lineFromRowText(grid->RowText(r)));
        QByteArray bytes;
        // Hands back the bytes written, so that size and fingerprint match the new file. After a
        // failed write the old values stay, as the old file does.
        ok = LineFile::write(filePath(), lines, &error, &bytes);
        if (ok)
            noteStoredBytes(bytes);
        grid->Redraw();
    }
    // The callers update the counts for their own changes, but cannot know of rows that came in
    // from the file.
    if (tookIn)
        UpdateCountLabels();
    if (!ok) {
        tell(error + QStringLiteral("\n\nDie bisherige Datei bleibt erhalten, die Liste im Programm ebenfalls. "
                                    "Bitte prüfen Sie Speicherplatz und Schreibrechte."),
             Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
    return ok;
}

void RecipientList::UpdateCountLabels()
{
    // Without a grid the count is 0. One label gets a whole sentence, the other the bare number.
    const int rows = m_form->Grid1 ? m_form->Grid1->Rows() : 0;
    if (m_form->Label9)
        m_form->Label9->setText(countText(rows));
    if (m_form->Label2)
        m_form->Label2->setText(QString::number(rows));
}

// The cell editor refuses the characters itself; a typed one also gets a word why.
void RecipientList::refuseTypedSeparator(int *keyCode)
{
    moxDataGrid *grid = m_form->Grid1;
    // TAB and the line keys move or close the editor and never reach the cell.
    if (!keyCode || *keyCode != ';' || grid->EditState() != 1)
        return;
    *keyCode = 0;
    // The tooltip needs screen coordinates, so the cell's lower left corner is mapped from the
    // viewport; the hint then appears just below the cell.
    const QRect cell = grid->visualRect(grid->currentIndex());
    QToolTip::showText(grid->viewport()->mapToGlobal(cell.bottomLeft()), hinedit::refusedHint(), grid);
}

void RecipientList::prepareCellEditor(int row, int column)
{
    // A lone LF stays inside a line, so a cell read from an old file may hold
    // one. Its editor keeps it: refusing it would refuse every change of the cell.
    QString refused = refusedCellCharacters();
    if (m_form->Grid1->Cell(row, column).contains(u'\n'))
        refused.remove(u'\n');
    // Set before each edit, even when unchanged, so that LF allowed for one old cell does not stay
    // allowed in the next.
    m_form->Grid1->setRefusedCharacters(refused);
    offerSalutations(column);
}

void RecipientList::offerSalutations(int column)
{
    // Choices are offered in the salutation column; editors of the other columns get none.
    if (column != kSalutationColumn)
        return;
    for (const QString &choice : salutationChoices())
        m_form->Grid1->AddEditChoice(choice);
}

void RecipientList::saveColumnWidths()
{
    m_form->Grid1->SaveColumnWidths(QStringLiteral("Orvane-Newsletter"), QStringLiteral("DataGrid"),
                                    QStringLiteral("GridWidth"));
}

// The numbers are the buttons' positions in Form1's Command1 list; a further button does nothing
// until it gets a case here.
void RecipientList::handleCommandClick(int index)
{
    switch (index) {
    case 0:
        AddRecipient();
        break;
    case 1:
        EditRecipient();
        break;
    case 2:
        DeleteRecipient();
        break;
    default:
        break;
    }
}

void RecipientList::handleCommandMenu(const QString &key)
{
    if (key == QLatin1String("alles"))
        ClearRecipientList();
}

// Runs on each change of the current row and fills the dialog with it, but does not open it. A row
// of 0 or less means there is no current row.
void RecipientList::ShowCurrentRow(int row)
{
    if (row <= 0)
        return;
    hinedit *dialog = defaultForm<hinedit>();
    dialog->setGrid(m_form->Grid1);
    dialog->fillFromRow(row);
}

void RecipientList::AddRecipient()
{
    // A new first row would shift the rows a running send walks.
    if (m_form->refuseWhileBusy())
        return;
    // Adding and editing use the same dialog class, so each sets title, heading and visible button
    // itself: Command1 for a new entry, Command3 for an existing one.
    hinedit *dialog = defaultForm<hinedit>();
    dialog->setGrid(m_form->Grid1);
    dialog->Label3->setText(QStringLiteral("Neuen Empfänger anlegen..."));
    dialog->setWindowTitle(QStringLiteral("Neuer Empfänger"));
    dialog->clearFields();
    dialog->Command3->hide();
    dialog->Command1->show();
    // The dialog is destroyed when this returns and must not be used below.
    execAndDelete(dialog);
    // The dialog may have ended because all windows are being closed; grid and labels are then
    // left alone.
    if (isUnloadingAllForms())
        return;
    // The dialog's result is not looked at, so the list is saved after a cancelled entry too.
    SaveRecipientList();
    m_form->Grid1->Redraw();
    UpdateCountLabels();
}

void RecipientList::EditRecipient()
{
    moxDataGrid *grid = m_form->Grid1;
    // Below 1 there is no current row, and nothing opens.
    const int row = grid->Row();
    if (row < 1)
        return;
    hinedit *dialog = defaultForm<hinedit>();
    dialog->setGrid(grid);
    dialog->Label3->setText(QStringLiteral("Vorhandenen Empfänger editieren..."));
    dialog->setWindowTitle(QStringLiteral("Empfänger editieren"));
    dialog->Command1->hide();
    dialog->Command3->show();
    // Fills the fields before the dialog opens; the row number was taken above and is not asked
    // again.
    dialog->fillFromRow(row);
    execAndDelete(dialog);
    if (isUnloadingAllForms())
        return;
    SaveRecipientList();
}

void RecipientList::DeleteRecipient()
{
    moxDataGrid *grid = m_form->Grid1;
    // Checked before the busy test, so a click with no row selected stays silent even during a
    // run.
    if (grid->Row() < 1)
        return;
    if (m_form->refuseWhileBusy())
        return;
    // The texts are fetched before the deletion, so the question can name the entry it is about.
    const moxDataGridRow row = grid->RowItem(grid->Row());
    const QString text = deleteQuestion(row.Cell(QStringLiteral("anrede")), row.Cell(QStringLiteral("vorname")),
                                        row.Cell(QStringLiteral("nachname")), row.Cell(QStringLiteral("email")));
    // "No" is the default button, so pressing Enter by habit deletes nothing. Any answer but "Yes"
    // leaves the row in place.
    if (tell(text, Prompt::Buttons::YesNo, Prompt::Icon::Warning, QStringLiteral("Achtung!"), Prompt::Answer::No) !=
        Prompt::Answer::Yes)
        return;
    grid->DeleteRow();
    SaveRecipientList();
    UpdateCountLabels();
}

void RecipientList::ClearRecipientList()
{
    // Comes before the question, so the user is not asked about a deletion that would then be
    // refused.
    if (m_form->refuseWhileBusy())
        return;
    if (tell(clearQuestion(), Prompt::Buttons::YesNo, Prompt::Icon::Warning,
             QStringLiteral("Achtung - Please note !!!")) != Prompt::Answer::Yes)
        return;
    moxDataGrid *grid = m_form->Grid1;
    {
        // One clear instead of deleting the current row once per row: same result,
        // without a current-row event for every row.
        BusyCursor busy;
        grid->LockRedraw(true);
        grid->Clear();
        grid->LockRedraw(false);
        grid->Redraw();
    }
    SaveRecipientList();
    UpdateCountLabels();
}
