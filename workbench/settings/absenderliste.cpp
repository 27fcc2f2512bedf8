#include "workbench/settings/absenderliste.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/Form1Pictures.h"

#include "common/BusyCursor.h"
#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/Twips.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridColumn.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPasswordField = 6;  // index of `passwort` in a stored line
constexpr int kAuthColumn = 5;
constexpr int kPortColumn = 8;
constexpr int kPasswordColumn = kPasswordField + 1;

struct ColumnDesign {
    const char *key;
    const char *caption;
    int width;
    int alignment;
    int kind;
};

// The order is also the field order of a stored line, because a row's text is the line's fields
// joined by tabs. The keys are the names by which applyProfile and newProfile address the cells,
// so a renamed key must change there too.
const ColumnDesign kColumns[] = {
    {"name", "Name", 1500, 0, moxDataGrid::KindText},
    {"firma", "Firma", 1500, 0, moxDataGrid::KindText},
    {"email", "eMail", 2000, 0, moxDataGrid::KindMailLink},
    {"smtp_server", "SMTP", 1500, 0, moxDataGrid::KindText},
    {"auth", "Auth", 500, 2, moxDataGrid::KindDropDown},
    {"username", "Username", 1070, 0, moxDataGrid::KindText},
    {"passwort", "Passwort", 1070, 0, moxDataGrid::KindMasked},
    {"port", "Port", 700, 2, moxDataGrid::KindText},
};

// QIcon::fromTheme returns the fallback when the current icon theme lacks the name, so a button
// gets a picture on systems without such a theme too.
QIcon themeIcon(const char *name, QStyle::StandardPixmap fallback, QWidget *w)
{
    return QIcon::fromTheme(QString::fromLatin1(name), w->style()->standardIcon(fallback));
}

const QString kReadOnlyNote = QStringLiteral(
    "Die Absenderliste wird nur angezeigt und nicht gespeichert, damit die nicht gelesenen "
    "Einträge der Datei erhalten bleiben.");

}

absenderliste::absenderliste(Form1 *form, QWidget *parent)
    : QDialog(parent), m_form(form ? form : existingForm<Form1>())
{
    setObjectName(QStringLiteral("absenderliste"));
    setWindowTitle(QStringLiteral("Absenderliste"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    createControls();
    setFixedSize(twipsToPixels(11040), twipsToPixels(4665));
    load();
    // The window opens on the list; the tool-bar keys come before it in the Tab order.
    Grid2->setFocus(Qt::OtherFocusReason);
}

absenderliste::~absenderliste() = default;

void absenderliste::showModal(Form1 *form)
{
    execAndDelete(new absenderliste(form));
}

QString absenderliste::filePath() { return ProgramFolder::file(QStringLiteral("email_daten.dat")); }

void absenderliste::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    Coolbar1 = new moxCoolbar2(this);
    Coolbar1->setObjectName(QStringLiteral("Coolbar1"));
    layout->addWidget(Coolbar1);
    createToolbar();

    roLabel4 = new QLabel(QStringLiteral("Daten anlegen, bearbeiten und übernehmen"), this);
    roLabel4->setObjectName(QStringLiteral("roLabel4"));
    QFont bold = roLabel4->font();
    bold.setBold(true);
    roLabel4->setFont(bold);
    layout->addWidget(roLabel4);

    Grid2 = new moxDataGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Captions::name(Grid2, QStringLiteral("Absender"));
    Grid2->setAllowEdit(true);
    Grid2->setAllowDelete(true);
    // The line file cannot hold these: a ";" would shift the fields at the next load.
    Grid2->setRefusedCharacters(QString::fromUtf16(LineFile::kRefusedCellChars));
    // Nor a character its code page lacks; the password is stored protected, as
    // ASCII, so it may hold any.
    Grid2->setTextCheck([](int column, const QString &text) {
        return column == kPasswordColumn ? QString() : LineFile::unstorableHint(text, QStringLiteral("Absenderliste"));
    });
    layout->addWidget(Grid2, 1);

    connect(Grid2, &moxDataGrid::RowAdded, this, [this](int) { if (!m_loading) SaveSenders(); });
    connect(Grid2, &moxDataGrid::RowDeleted, this, [this](int) { if (!m_loading) SaveSenders(); });
    connect(Grid2, &moxDataGrid::CellEdited, this, [this](int, int, const QString &) {
        if (!m_loading)
            SaveSenders();
    });
    connect(Grid2, &moxDataGrid::KeyPress, this, &absenderliste::onKeyPress);
    connect(Grid2, &moxDataGrid::BeforeEdit, this, &absenderliste::onBeforeEdit);
    connect(Grid2, &moxDataGrid::LinkClick, this,
            [this](int row, int column, const QString &) { onLinkClick(row, column); });
    connect(Grid2, &moxDataGrid::CellToolTip, this,
            [this](int row, int column, int, int, QString *tip) { onCellToolTip(row, column, tip); });
    connect(Grid2, &moxDataGrid::AddError, this, &absenderliste::onAddError);
    connect(Grid2, &moxDataGrid::SaveError, this,
            [this](int, int, const QString &, int number, const QString &text) { onSaveError(number, text); });
    connect(Grid2, &moxDataGrid::DeleteError, this,
            [this](int, int number, const QString &text) { onDeleteError(number, text); });
}

void absenderliste::createToolbar()
{
    Coolbar1->AddButton(QStringLiteral("save_grid"), QStringLiteral("Datensatz speichern"),
                        themeIcon("document-save", QStyle::SP_DialogSaveButton, this));
    Coolbar1->AddSeparator();
    Coolbar1->AddButton(QStringLiteral("neu_grid"), QStringLiteral("Datensatz hinzufügen"),
                        themeIcon("list-add", QStyle::SP_FileDialogNewFolder, this));
    Coolbar1->AddButton(QStringLiteral("grid_edit"), QStringLiteral("Datensatz bearbeiten"),
                        themeIcon("document-edit", QStyle::SP_FileDialogDetailedView, this));
    Coolbar1->AddButton(QStringLiteral("grid_weg"), QStringLiteral("Datensatz löschen"),
                        themeIcon("edit-delete", QStyle::SP_TrashIcon, this));
    Coolbar1->AddSeparator();
    Coolbar1->AddButton(QStringLiteral("hinzu_bar"), QStringLiteral("Daten werden übernommen."),
                        themeIcon("dialog-ok-apply", QStyle::SP_DialogApplyButton, this),
                        QStringLiteral("Übernehmen"));
    // The balloon of this button carries a title and the information icon.
    if (auto *apply = Coolbar1->ButtonItem(QStringLiteral("hinzu_bar"))) {
        // Asking for the picture registers the program's pictures, which the tooltip then shows.
        const QString picture = Form1Pictures::icon(QStringLiteral("info")).isNull()
                                    ? QString()
                                    : QStringLiteral("<img src=\":/pictures/info.svg\" width=\"16\" height=\"16\"> ");
        apply->setToolTip(QStringLiteral("<p>%1<b>Übernehmen</b></p><p>Daten werden übernommen.</p>").arg(picture));
    }
    Coolbar1->AddSeparator();
    Coolbar1->AddButton(QStringLiteral("schlie_bar"), QStringLiteral("Fenster schließen"),
                        themeIcon("window-close", QStyle::SP_DialogCloseButton, this));
    createKeys();
    connect(Coolbar1, &moxCoolbar2::ButtonClick, this, &absenderliste::buttonClick);
}

// Every key of the tool bar is reached by Tab and by keys of its own. Editing,
// deleting and closing are the grid's and the dialog's own keys (so that Delete
// and Escape keep their meaning inside an open cell editor); the tooltips name them.
void absenderliste::createKeys()
{
    const struct {
        const char *key;
        QList<QKeySequence> keys;
        bool bind;
    } keys[] = {
        {"save_grid", {QKeySequence(QKeySequence::Save)}, true},
        {"neu_grid", {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_N)}, true},
        {"grid_edit", {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return)}, false},
        {"grid_weg", {QKeySequence(Qt::Key_Delete)}, false},
        {"hinzu_bar", {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, true},
        {"schlie_bar", {QKeySequence(Qt::Key_Escape)}, false},
    };
    for (const auto &k : keys)
        if (moxCoolbarButton *b = Coolbar1->ButtonItem(QString::fromLatin1(k.key))) {
            QList<QKeySequence> sequences = k.keys;
            if (sequences.first().isEmpty())  // no standard save key on this desktop
                sequences.first() = QKeySequence(Qt::CTRL | Qt::Key_S);
            b->setShortcuts(sequences, k.bind);
            b->setTakesFocus(true);
        }
}

void absenderliste::keyPressEvent(QKeyEvent *event)
{
    // Enter on the grid, outside an open editor, edits the current cell as F2 does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && Grid2->hasFocus() && Grid2->EditState() == 0
        && Grid2->currentIndex().isValid() && !m_readOnly) {
        static_cast<QAbstractItemView *>(Grid2)->edit(Grid2->currentIndex());
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each of the three ways out has to release the redraw lock and clear m_loading itself. A path
// that forgot the flag would leave later edits unsaved.
void absenderliste::load()
{
    m_loading = true;
    {
        BusyCursor busy;
        Grid2->LockRedraw(true);
        for (const ColumnDesign &c : kColumns)
            Grid2->AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.caption), c.width, c.alignment, true,
                             c.kind);
    }
    const LineFile::ReadResult file = LineFile::read(filePath());
    // A missing file is created only after the user has confirmed the message. It is not read
    // again here, so the grid stays empty until the window is opened anew.
    if (file.status == LineFile::ReadStatus::Missing) {
        Grid2->LockRedraw(false);
        Grid2->Redraw();
        MsgBox(QStringLiteral("Die Datei, in welche die Daten gespeichert werden,\rwurde noch nicht angelegt.\r\r"
                              "Die Datei wird nun angelegt. Bitte rufen Sie das \rFenster anschließend erneut auf."),
               Prompt::Buttons::Ok, Prompt::Icon::Warning, QStringLiteral("Datei fehlt"));
        createMissingFile();
        m_loading = false;
        return;
    }
    // Unlike a missing file, one that cannot be read may hold profiles, so nothing is created or
    // written on this path.
    if (file.status == LineFile::ReadStatus::Failed) {
        Grid2->LockRedraw(false);
        Grid2->Redraw();
        // What was not read must not be overwritten by a later save.
        m_readOnly = true;
        Grid2->setAllowEdit(false);
        Grid2->setAllowDelete(false);
        reportError(RuntimeError::PathFileAccess, file.error + QStringLiteral("\r\r") + kReadOnlyNote);
        m_loading = false;
        return;
    }
    {
        BusyCursor busy;
        for (const QString &line : file.lines) {
            // A fresh object for each line: rowTextFromLine leaves it untouched when a line is too
            // short for a password, so a shared one would pass on the password of the line before.
            StoredPassword password;
            const moxDataGridRow row = Grid2->AddRow(rowTextFromLine(line, &password));
            // Only unreadable passwords are remembered, tied to the row object that AddRow
            // returned. A readable one lives in the grid cell and needs no entry.
            if (!password.unreadable.isEmpty())
                m_keptPasswords.append({row, password});
        }
        Grid2->LockRedraw(false);
        Grid2->Redraw();
        // Rows count from 1. Selecting the first gives applying and deleting a current row; an
        // empty grid gets none.
        if (Grid2->Rows() > 0)
            Grid2->setRow(1);
        Grid2->Redraw();
    }
    m_loading = false;
    // Writes the list back at once, now that m_loading is off. Lines with fewer than eight fields
    // are thereby padded, and each password that could be revealed is protected anew.
    SaveSenders();
}

// Writes a single line of empty fields, which the next load shows as one blank row ready for
// editing. The inner block ends busy before an error box can open.
void absenderliste::createMissingFile()
{
    QString error;
    bool written;
    {
        BusyCursor busy;
        written = LineFile::write(filePath(), {LineFile::joinFields(QStringList(SenderRecord::kFieldCount, QString()))},
                                  &error);
    }
    if (!written)
        reportError(RuntimeError::PathFileAccess, error);
}

// A line needs at least seven fields to have a password. One with three fields only gets tabs as
// separators, and *password is left as the caller set it. A null pointer is accepted and drops the
// unreadable text.
QString absenderliste::rowTextFromLine(const QString &line, StoredPassword *password)
{
    QStringList fields = LineFile::splitFields(line);
    if (fields.size() > kPasswordField) {
        const StoredPassword stored = StoredPassword::fromStored(fields[kPasswordField]);
        fields[kPasswordField] = stored.shown;
        if (password)
            *password = stored;
    }
    return fields.join(u'\t');
}

// Reverses rowTextFromLine. A row text with three cells is padded with five empty ones, so that
// index 6 exists before the password is read; cells beyond the eighth are kept. The password
// argument matters only when the password cell is empty.
std::optional<QString> absenderliste::lineFromRowText(const QString &rowText, const StoredPassword &password)
{
    QStringList fields = rowText.split(u'\t');
    while (fields.size() < SenderRecord::kFieldCount)
        fields.append(QString());
    const std::optional<QString> stored = password.toStored(fields[kPasswordField]);
    if (!stored)
        return std::nullopt;
    fields[kPasswordField] = *stored;
    return LineFile::joinFields(fields);
}

// Compares the index each remembered row object reports now, not a number noted at load, and skips
// null row objects. A row without an entry gets an empty StoredPassword, so its empty password
// cell is stored as "".
StoredPassword absenderliste::passwordOfRow(int row) const
{
    for (const KeptPassword &k : m_keptPasswords)
        if (!k.row.isNull() && k.row.Index() == row)
            return k.password;
    return {};
}

// All or nothing: the lines are collected first and the file is written only when every password
// could be protected. An empty grid writes an empty list. In read-only state it returns false
// without a message, so callers that want one must show it themselves.
bool absenderliste::SaveSenders()
{
    if (m_readOnly)
        return false;
    QStringList lines;
    QString error;
    bool written = false;
    bool protectedAll = true;
    {
        BusyCursor busy;
        const int rows = Grid2->Rows();
        lines.reserve(rows);
        // Stops at the first row whose password cannot be protected. The write below is then
        // skipped and the file keeps its previous content.
        for (int row = 1; row <= rows && protectedAll; ++row) {
            const std::optional<QString> line = lineFromRowText(Grid2->RowText(row), passwordOfRow(row));
            if (line)
                lines.append(*line);
            else
                protectedAll = false;
        }
        // Still inside the block, so that busy covers the write but is gone before one of the
        // error boxes opens.
        if (protectedAll)
            written = LineFile::write(filePath(), lines, &error);
    }
    if (!protectedAll) {
        reportError(RuntimeError::PathFileAccess,
                    QStringLiteral("Ein Passwort konnte nicht geschützt werden; die Datei \"email_daten.dat\" "
                                   "wurde nicht gespeichert."));
        return false;
    }
    if (!written) {
        reportError(RuntimeError::PathFileAccess, error);
        return false;
    }
    return true;
}

void absenderliste::buttonClick(const QString &key)
{
    // A command by key finds the typed cell still open; it acts on what the cell shows.
    Grid2->CommitEdit();
    if (key == QLatin1String("save_grid")) {
        if (m_readOnly)
            MsgBox(kReadOnlyNote, Prompt::Buttons::Ok, Prompt::Icon::Warning, QStringLiteral("Absenderliste"));
        else
            SaveSenders();
    } else if (key == QLatin1String("neu_grid")) {
        newProfile();
    } else if (key == QLatin1String("grid_edit")) {
        showEditHint();
    } else if (key == QLatin1String("grid_weg")) {
        deleteProfile();
    } else if (key == QLatin1String("hinzu_bar")) {
        applyProfile();
    } else if (key == QLatin1String("schlie_bar")) {
        SaveSenders();
        done(QDialog::Accepted);
        close();
    }
}

// A new profile starts with auth "1" and port "25", the same port LoadEmailSection puts in for an
// empty one. The row has to be begun by AppendAndEdit before its cells can be filled.
void absenderliste::newProfile()
{
    if (m_readOnly)
        return;
    Grid2->AppendAndEdit(QStringLiteral("name"));
    Grid2->NewRowCell(kAuthColumn, QStringLiteral("1"));
    Grid2->NewRowCell(kPortColumn, QStringLiteral("25"));
    Grid2->Redraw();
}

void absenderliste::showEditHint()
{
    MsgBox(QStringLiteral("Um einen Eintrag zu editieren, klicken Sie mit der Maus\r2 Mal in das entsprechende Feld."),
           Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Editieren"));
}

// A current row below 1 means that none is selected. Nothing is saved here; that is left to the
// RowDeleted handler set up in createControls.
void absenderliste::deleteProfile()
{
    if (m_readOnly || Grid2->Row() < 1)
        return;
    Grid2->DeleteRow();
}

// Copies the current row into a record and passes it to ServerSettings, which fills the main
// window's boxes and stores them. The window stays open afterwards.
void absenderliste::applyProfile()
{
    const int row = Grid2->Row();
    // With no current row there is nothing to apply; the EMail section stays as it is.
    if (row < 1 || row > Grid2->Rows() || !m_form || !m_form->serverSettings())
        return;
    const moxDataGridRow item = Grid2->RowItem(row);
    if (item.isNull())
        return;
    SenderRecord profile;
    profile.name = item.Cell(QStringLiteral("name"));
    profile.firma = item.Cell(QStringLiteral("firma"));
    profile.email = item.Cell(QStringLiteral("email"));
    profile.smtp_server = item.Cell(QStringLiteral("smtp_server"));
    profile.auth = item.Cell(QStringLiteral("auth"));
    profile.username = item.Cell(QStringLiteral("username"));
    profile.passwort = item.Cell(QStringLiteral("passwort"));
    profile.port = item.Cell(QStringLiteral("port"));
    // An unreadable password shows as an empty cell, so it travels separately through
    // passwordOfRow. The result is not used because ApplySenderProfile itself reports a password
    // that could not be protected.
    m_form->serverSettings()->ApplySenderProfile(profile, passwordOfRow(row));
}

void absenderliste::reportError(int number, const QString &description)
{
    MsgBox(QStringLiteral("Fehler Nr: %1\r\r%2").arg(number).arg(description), Prompt::Buttons::Ok,
           Prompt::Icon::Critical, QStringLiteral("Fehler / Error"));
}

void absenderliste::onKeyPress(int *keyCode)
{
    // Enter inside an open cell editor does nothing.
    if (keyCode && Grid2->EditState() == 1 && *keyCode == 13)
        *keyCode = 0;
}

// Offers the two values for auth each time an editor opens in that column. ApplySenderProfile
// ticks the SMTP login box for "1" and clears it for "0".
void absenderliste::onBeforeEdit(int, int column)
{
    if (column == kAuthColumn) {
        Grid2->AddEditChoice(QStringLiteral("1"));
        Grid2->AddEditChoice(QStringLiteral("0"));
    }
}

// OpenCellLink takes the row and column by pointer, so it is given the addresses of the local
// copies.
void absenderliste::onLinkClick(int row, int column) { Grid2->OpenCellLink(&row, &column); }

// Empty cells and columns without a link kind leave *toolTip as the grid passed it.
void absenderliste::onCellToolTip(int row, int column, QString *toolTip)
{
    if (!toolTip || Grid2->Cell(row, column).isEmpty())
        return;
    const moxDataGridColumn *c = Grid2->ColumnItem(column);
    if (!c)
        return;
    // The kinds are tested as bit flags and the first match wins, in the order document, mail,
    // web. In kColumns only email is declared with a link kind.
    const int kind = c->KindFlags();
    if (kind & moxDataGrid::KindDocumentLink)
        *toolTip = QStringLiteral("Linksklick öffnet das Dokument.");
    else if (kind & moxDataGrid::KindMailLink)
        *toolTip = QStringLiteral("Linksklick öffnet das Standard-Mailprogramm.");
    else if (kind & moxDataGrid::KindWebLink)
        *toolTip = QStringLiteral("Linksklick öffnet den Standard-Browser.");
}

// Common form of the three grid error boxes below: the failed action on the first line, then the
// error number and text. For number 5 and text "x" the second line reads "5 x".
static void gridErrorBox(const QString &line, int number, const QString &text)
{
    MsgBox(QStringLiteral("%1\r\n%2 %3").arg(line).arg(number).arg(text), Prompt::Buttons::Ok, Prompt::Icon::Critical,
           QStringLiteral("Fehler!"));
}

void absenderliste::onAddError(int number, const QString &text)
{
    gridErrorBox(QStringLiteral("Fehler beim Hinzufügen der neuen Datenzeile"), number, text);
}

void absenderliste::onSaveError(int number, const QString &text)
{
    gridErrorBox(QStringLiteral("Fehler beim Speichern der Datenzeile"), number, text);
}

void absenderliste::onDeleteError(int number, const QString &text)
{
    gridErrorBox(QStringLiteral("Fehler beim Löschen der Datenzeile"), number, text);
}
