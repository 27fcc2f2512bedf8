#include "platform/widgets/moxDataGrid.h"

#include "platform/widgets/moxDataGridColumn.h"
#include "platform/widgets/moxDataGridDelegate.h"
#include "platform/widgets/moxDataGridModel.h"
#include "platform/widgets/moxDataGridPictures.h"

#include "common/Settings.h"
#include "common/Shell.h"
#include "common/Twips.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

struct moxDataGrid::Private {
    moxDataGridPictures pictures;
    moxDataGridModel *model = nullptr;
    QString refused;
    TextCheck textCheck;
    QStringList choices;
    bool collectingChoices = false;
    bool allowDelete = false;
    // Set while the grid itself sizes a column, so that ColumnWidthChanged is not sent for it.
    bool settingWidths = false;
    // Weak, so that a pending new row is not kept alive by this pointer once it has been deleted.
    std::weak_ptr<moxDataGridRowData> newRow;  // the row AppendAndEdit added
    std::weak_ptr<moxDataGridRowData> editRow;  // the row of the open editor
    int lastRow = 0;                            // for RowChanged
    bool typing = false;                        // an editor opens for a typed character
    std::shared_ptr<moxDataGridRowData> lockedCurrent;  // the current row when the lock began
};

namespace {
// The division drops fractions, so a width below one pixel gives 0 and is raised to 1. Hiding a
// column is a separate setting.
int toPixels(int twips) { return std::max(1, twips / kTwipsPerPixel); }

// A plain address: no blanks, quotes, brackets, "?" or "&" that could turn into
// more than an address in a mailto link.
bool isPlainMailAddress(const QString &address)
{
    // The part after the "@" must begin and end with a letter or digit, and the anchors make the
    // whole text count, so an address followed by "?subject=x" fails.
    static const QRegularExpression re(QStringLiteral(
        R"(^[\p{L}\p{N}.!#$%'*+/=^_`{|}~-]+@[\p{L}\p{N}](?:[\p{L}\p{N}.-]*[\p{L}\p{N}])?$)"));
    return address.size() <= 320 && re.match(address).hasMatch();
}

// "*" stands for any run of characters, every other character for itself; the
// whole cell must match. Letters compare without regard to case.
bool matchesPattern(QStringView text, const QStringList &parts)
{
    // A single part means the pattern has no "*", so the cell must equal it.
    if (parts.size() == 1)
        return text.compare(parts[0], Qt::CaseInsensitive) == 0;
    const QString &first = parts.first();
    const QString &last = parts.last();
    // Keeps the first and last part from sharing characters: "ab*bc" needs at least 4, so "abc"
    // does not match.
    if (text.size() < first.size() + last.size())
        return false;
    if (!text.startsWith(first, Qt::CaseInsensitive) || !text.endsWith(last, Qt::CaseInsensitive))
        return false;
    // The middle parts must follow in order between the two ends. For "a*b*c" and "aXbYc" the
    // range is 1 to 4, "b" is found in "XbY" at 1, and pos moves to 3. Taking the leftmost hit
    // leaves the most text for later parts, so no other hit need be tried.
    qsizetype pos = first.size();
    const qsizetype end = text.size() - last.size();
    for (int i = 1; i + 1 < parts.size(); ++i) {
        // Two stars in a row, as in "a**b", leave an empty part between them.
        if (parts[i].isEmpty())
            continue;
        const qsizetype at = text.mid(pos, end - pos).indexOf(parts[i], 0, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        pos += at + parts[i].size();
    }
    return true;
}

int keyCodeOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    // Control characters are left out, so Ctrl+C (0x03) and Delete (0x7f) give 0, as does text of
    // more than one UTF-16 unit.
    const QString t = event->text();
    if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() != 0x7f)
        return t[0].unicode();
    return 0;  // not a character key: no KeyPress
}
}

moxDataGrid::moxDataGrid(QWidget *parent) : QTableView(parent), d(new Private)
{
    // The model works on the same picture list that Pictures() hands out.
    d->model = new moxDataGridModel(&d->pictures, this);
    setModel(d->model);
    setItemDelegate(new moxDataGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing a character or F2 opens the cell editor; Space ticks a check-box cell.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid; the arrows move between the cells.
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setWordWrap(false);
    verticalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The model reports from 0, the signal from 1.
    connect(d->model, &moxDataGridModel::userEdited, this, [this](int row0, int column0) {
        emit CellEdited(row0 + 1, column0 + 1, d->model->cell(row0, column0));
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column0, int, int newSize) {
        if (!d->settingWidths)
            emit ColumnWidthChanged(column0 + 1, newSize * kTwipsPerPixel);
    });
}

moxDataGrid::~moxDataGrid() = default;

void moxDataGrid::AddColumn(const QString &key, const QString &caption, int widthTwips, int alignment,
                            bool visible, int kindFlags)
{
    moxDataGridColumn c;
    c.m_key = key;
    c.m_caption = caption;
    c.m_alignment = alignment;
    c.m_visible = visible;
    c.m_kindFlags = kindFlags;
    d->model->addColumn(c);
    const int at = d->model->columns() - 1;
    // setColumnWidth raises sectionResized before it returns, so the flag is needed just around
    // this call.
    d->settingWidths = true;
    setColumnWidth(at, toPixels(widthTwips));
    d->settingWidths = false;
    setColumnHidden(at, !visible);
}

int moxDataGrid::Columns() const { return d->model->columns(); }

moxDataGridColumn *moxDataGrid::ColumnItem(int column) const { return d->model->column(column - 1); }

moxDataGridColumn *moxDataGrid::ColumnItem(const QString &key) const
{
    return d->model->column(d->model->columnIndex(key));
}

// An index of -1 from the model becomes 0 here.
int moxDataGrid::ColumnIndex(const QString &key) const { return d->model->columnIndex(key) + 1; }

moxDataGridRow moxDataGrid::AddRow(const QString &rowText, int position)
{
    if (d->model->columns() == 0) {
        emit AddError(9, QStringLiteral("Das Raster hat keine Spalten."));
        return {};
    }
    // Only position 1 inserts at the top; any other value, 2 included, appends.
    const int at = position == 1 ? 0 : d->model->rows();
    auto row = d->model->insertRow(at, rowText.split(u'\t'));
    return moxDataGridRow(this, row, at);
}

int moxDataGrid::Rows() const { return d->model->rows(); }

int moxDataGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void moxDataGrid::setRow(int row)
{
    // Row 0 stands for no row, matching what Row() returns then.
    if (row == 0) {
        setCurrentIndex(QModelIndex());
        clearSelection();
        return;
    }
    if (row < 1 || row > d->model->rows())
        return;
    // rows() can be ahead of rowCount(), the rows the view knows of. Outside a lock Redraw brings
    // them level, so that the index below exists.
    if (d->model->rowCount() < row)
        Redraw();
    // Keeps the current column; with no current cell column() is -1 and the first column is taken.
    const int column = std::max(0, currentIndex().column());
    setCurrentIndex(d->model->index(row - 1, column));
}

QString moxDataGrid::Cell(int row, int column) const { return d->model->cell(row - 1, column - 1); }

void moxDataGrid::setCell(int row, int column, const QString &value)
{
    d->model->setCell(row - 1, column - 1, value);
}

QString moxDataGrid::RowText(int row) const { return d->model->rowText(row - 1); }

moxDataGridRow moxDataGrid::RowItem(int row) const
{
    auto rowData = d->model->row(row - 1);
    return rowData ? moxDataGridRow(this, rowData, row - 1) : moxDataGridRow();
}

void moxDataGrid::DeleteRow(int row)
{
    // 0 means the current row; if there is none, it stays 0 and ends in DeleteError.
    if (row == 0)
        row = Row();
    if (row < 1 || row > d->model->rows()) {
        emit DeleteError(row, 9, QStringLiteral("Keine Datenzeile ausgewählt."));
        return;
    }
    // An open editor would write into whatever row moves up into its place.
    if (state() == EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    const int before = Row();
    d->model->removeRow(row - 1);
    emit RowDeleted(row);
    const int now = Row();
    // The number can stay the same while the row differs: after deleting current row 3, the old
    // row 4 may now be row 3. Deleting a row above the current one changes just the number. Both
    // cases are reported.
    if (now != before || before == row) {
        d->lastRow = now;
        emit RowChanged(now);
    }
}

void moxDataGrid::Clear()
{
    d->model->clear();
    // Nothing is sent if the grid had no current row, or if currentChanged has already reported
    // its loss.
    if (d->lastRow != 0) {
        d->lastRow = 0;
        emit RowChanged(0);
    }
}

// Returns the first match from startRow on, that row included, or -1. To continue after a hit in
// row 5, pass 6. A startRow below 1 begins at row 1.
int moxDataGrid::FindRow(const QString &pattern, int column, int startRow) const
{
    if (column < 1 || column > d->model->columns())
        return -1;
    const QStringList parts = pattern.split(u'*');
    for (int r = std::max(1, startRow); r <= d->model->rows(); ++r) {
        const auto rowData = d->model->row(r - 1);
        if (matchesPattern(rowData->cells.at(column - 1), parts))
            return r;
    }
    return -1;
}

void moxDataGrid::LockRedraw(bool locked)
{
    if (locked) {
        // Only the first of several lock calls records the current row. Locks are not counted, so
        // one unlocking call ends them all.
        if (!d->model->deferred())
            d->lockedCurrent = d->model->row(Row() - 1);
        d->model->setDeferred(true);
        setUpdatesEnabled(false);
    } else {
        // Deferral must end before Redraw, which otherwise would not flush. Updates come back
        // last, so the view is not painted halfway through.
        d->model->setDeferred(false);
        Redraw();
        setUpdatesEnabled(true);
    }
}

void moxDataGrid::Redraw()
{
    if (!d->model->deferred() && d->model->rowCount() != d->model->rows()) {
        // A reset forgets the current row; put it back.
        const auto keep = d->lockedCurrent ? d->lockedCurrent : d->model->row(d->lastRow - 1);
        d->lockedCurrent.reset();
        // Read before the flush, since the reset also clears the current column.
        const int column = std::max(0, currentIndex().column());
        d->model->flush();
        // Finds the row by identity, with its old place as a hint. If row 2 was current and a row
        // was added on top during the lock, the result is 2 and row 3 becomes current. A deleted
        // row gives -1 and is reported as RowChanged(0).
        const int now = keep ? d->model->indexOf(keep.get(), d->lastRow - 1) : -1;
        if (now >= 0)
            setCurrentIndex(d->model->index(now, column));
        else if (d->lastRow != 0) {
            d->lastRow = 0;
            emit RowChanged(0);
        }
    }
    viewport()->update();
}

void moxDataGrid::AppendAndEdit(const QString &columnKey)
{
    if (d->model->columns() == 0) {
        emit AddError(9, QStringLiteral("Das Raster hat keine Spalten."));
        return;
    }
    // The editor needs an index in the view, so a running lock is ended first.
    if (d->model->deferred())
        LockRedraw(false);
    const int at = d->model->rows();
    auto row = d->model->insertRow(at, {});
    // Must be set before the editor opens, because endEdit compares against it.
    d->newRow = row;
    // An unknown column key falls back to the first column.
    const int column0 = std::max(0, d->model->columnIndex(columnKey));
    const QModelIndex index = d->model->index(at, column0);
    setCurrentIndex(index);
    scrollTo(index);
    // With no editor there will be no endEdit for this row, so RowAdded is sent at once; otherwise
    // endEdit sends it.
    if (!d->model->editable || !QTableView::edit(index, AllEditTriggers, nullptr)) {
        d->newRow.reset();
        emit RowAdded(at + 1);
    }
}

void moxDataGrid::NewRowCell(int column, const QString &value)
{
    // Without a pending new row the last row is written. That includes calls from a RowAdded
    // handler, as newRow is reset before the signal.
    auto row = d->newRow.lock();
    const int at = row ? d->model->indexOf(row.get(), d->model->rows() - 1) : d->model->rows() - 1;
    d->model->setCell(at, column - 1, value);
}

void moxDataGrid::AddEditChoice(const QString &choice)
{
    // Choices count only while beginEdit is emitting BeforeEdit; at other times the call does
    // nothing.
    if (d->collectingChoices)
        d->choices.append(choice);
}

int moxDataGrid::EditState() const { return state() == EditingState ? 1 : 0; }

void moxDataGrid::CommitEdit()
{
    if (state() != EditingState)
        return;
    // A key that runs a command leaves the focus, and so the editor, where it is.
    const QList<QWidget *> editors =
        viewport()->findChildren<QWidget *>(QStringLiteral("celleditor"), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors)
        if (!editor->isHidden()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
}

void moxDataGrid::setRefusedCharacters(const QString &characters) { d->refused = characters; }
QString moxDataGrid::refusedCharacters() const { return d->refused; }
void moxDataGrid::setTextCheck(TextCheck check) { d->textCheck = std::move(check); }
moxDataGrid::TextCheck moxDataGrid::textCheck() const { return d->textCheck; }

void moxDataGrid::setAllowEdit(bool allow)
{
    d->model->editable = allow;
    viewport()->update();
}

bool moxDataGrid::AllowEdit() const { return d->model->editable; }
void moxDataGrid::setAllowDelete(bool allow) { d->allowDelete = allow; }
bool moxDataGrid::AllowDelete() const { return d->allowDelete; }

void moxDataGrid::SaveColumnWidths(const QString &app, const QString &section, const QString &key)
{
    QStringList widths;
    // Stored as a comma-separated list of twips in column order.
    for (int c = 0; c < d->model->columns(); ++c)
        widths << QString::number(columnWidth(c) * kTwipsPerPixel);
    Settings::set(app, section, key, widths.join(u','));
}

moxDataGridPictures *moxDataGrid::Pictures() const { return &d->pictures; }

void moxDataGrid::OpenCellLink(int *row, int *column)
{
    if (!row || !column)
        return;
    const moxDataGridColumn *col = ColumnItem(*column);
    if (!col)
        return;
    const QString text = Cell(*row, *column).trimmed();
    if (text.isEmpty())
        return;
    const int kind = col->KindFlags();
    // The mail flag is tested first and wins if a column has both. Document links are not opened
    // here; they are only reported by LinkClick.
    if (kind & KindMailLink) {
        // Only a plain address goes out, built into the link by QUrl.
        if (!isPlainMailAddress(text))
            return;
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(text);
        CallWebsite(url.toString(QUrl::FullyEncoded));
    } else if (kind & KindWebLink) {
        // Only http and https are opened; text without a scheme or with another one, such as file,
        // is ignored.
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == u"http" || scheme == u"https"))
            CallWebsite(url.toString(QUrl::FullyEncoded));
    }
}

QStringList moxDataGrid::beginEdit(int row, int column)
{
    d->choices.clear();
    d->collectingChoices = true;
    // Handlers called directly by this signal add their choices through AddEditChoice before it
    // returns. Row and column count from 1.
    emit BeforeEdit(row, column);
    d->collectingChoices = false;
    d->editRow = d->model->row(row - 1);
    return d->choices;
}

void moxDataGrid::endEdit()
{
    auto edited = d->editRow.lock();
    // Both pointers are reset before RowAdded goes out, so a handler may call AppendAndEdit again
    // without its new row being forgotten here.
    d->editRow.reset();
    auto added = d->newRow.lock();
    // Ending an edit in another row leaves the new row pending.
    if (added && added == edited) {
        d->newRow.reset();
        const int at = d->model->indexOf(added.get(), d->model->rows() - 1);
        if (at >= 0)
            emit RowAdded(at + 1);
    }
}

// Returns false when the key is to be swallowed. A handler does that by setting the code to 0; any
// other value lets the original key through unchanged. Keys without a code pass with no signal.
bool moxDataGrid::keyPressed(QKeyEvent *event)
{
    int code = keyCodeOf(event);
    if (code == 0)
        return true;
    emit KeyPress(&code);
    return code != 0;
}

void moxDataGrid::keyPressEvent(QKeyEvent *event)
{
    if (!keyPressed(event)) {
        event->accept();
        return;
    }
    // Delete has no character code here, so it reaches this test without a KeyPress.
    if (event->key() == Qt::Key_Delete && d->allowDelete && state() != EditingState && Row() > 0) {
        DeleteRow(Row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool moxDataGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (!index.isValid()) {
            QToolTip::hideText();
            return true;
        }
        const moxDataGridColumn *col = d->model->column(index.column());
        const bool masked = col && (col->KindFlags() & KindMasked);
        const QString clear = d->model->cell(index.row(), index.column());
        // A masked cell starts with an empty tip; other texts are cut to 1024 characters.
        QString tip = masked ? QString() : clear.left(1024);
        // Handlers get the tip by address and may replace or empty it. The mask test has to follow
        // the signal and precede the conversion to markup, which could alter the text it looks
        // for.
        emit CellToolTip(index.row() + 1, index.column() + 1, help->pos().x(), help->pos().y(), &tip);
        // A masked cell's text never shows, whatever a handler made of the tip.
        if (masked && !clear.isEmpty() && tip.contains(clear))
            tip.clear();
        // Cell texts are data, not markup: "<b>" shows as typed.
        if (Qt::mightBeRichText(tip))
            tip = Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal);
        // An empty tip also removes the one still showing for a previous cell.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
        return true;
    }
    return QTableView::viewportEvent(event);
}

void moxDataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so that state() below tells whether an editor is open; such a
    // release is not a link click.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || state() == EditingState)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const moxDataGridColumn *col = d->model->column(index.column());
    if (!col || !(col->KindFlags() & (KindMailLink | KindWebLink | KindDocumentLink)))
        return;
    const QString text = d->model->cell(index.row(), index.column());
    if (text.isEmpty())
        return;
    int row = index.row() + 1;
    int column = index.column() + 1;
    // The signal goes out for each kind of link; the grid opens the link itself only if the column
    // has KindOpensLink.
    emit LinkClick(row, column, text);
    if (col->KindFlags() & KindOpensLink)
        OpenCellLink(&row, &column);
}

// A typed character replaces the cell's text, as in a spreadsheet; F2 and a
// double click keep it.
bool moxDataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The flag holds only during the base call, so openedByTyping() answers correctly while the
    // editor is being opened.
    d->typing = trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress;
    const bool opened = QTableView::edit(index, trigger, event);
    d->typing = false;
    return opened;
}

bool moxDataGrid::openedByTyping() const { return d->typing; }

void moxDataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    const int row = current.isValid() ? current.row() + 1 : 0;
    // Moving between columns of one row sends nothing. lastRow is stored before the signal, so a
    // handler that moves the row again compares with the new value.
    if (row != d->lastRow) {
        d->lastRow = row;
        emit RowChanged(row);
    }
}

// Row objects.

moxDataGridRow::moxDataGridRow(const moxDataGrid *grid, const std::shared_ptr<moxDataGridRowData> &data, int hint)
    : m_grid(grid), m_data(data), m_hint(hint)
{
}

// Returns the row's present index from 0, or -1 once its data or the grid is gone. The result
// becomes the hint for the next search.
int moxDataGridRow::find() const
{
    auto data = m_data.lock();
    if (!data || !m_grid)
        return -1;
    m_hint = m_grid->d->model->indexOf(data.get(), m_hint);
    return m_hint;
}

bool moxDataGridRow::isNull() const { return find() < 0; }
int moxDataGridRow::Index() const { return find() + 1; }

QString moxDataGridRow::Cell(const QString &columnKey) const
{
    // Reads straight from the row data, so no row search is needed. An unknown column, or a row
    // with too few cells, gives an empty string.
    auto data = m_data.lock();
    if (!data || !m_grid)
        return {};
    const int c = m_grid->d->model->columnIndex(columnKey);
    return c >= 0 ? data->cells.value(c) : QString();
}

void moxDataGridRow::setCell(const QString &columnKey, const QString &value)
{
    // The model addresses cells by number, so the row is looked up first; writing to a deleted row
    // does nothing.
    const int r = find();
    if (r >= 0)
        m_grid->d->model->setCell(r, m_grid->d->model->columnIndex(columnKey), value);
}

void moxDataGridRow::setCellPicture(const QString &columnKey, int picture)
{
    const int r = find();
    if (r >= 0)
        m_grid->d->model->setPicture(r, m_grid->d->model->columnIndex(columnKey), picture);
}

int moxDataGridRow::CellPicture(const QString &columnKey) const
{
    auto data = m_data.lock();
    if (!data || !m_grid)
        return 0;
    return data->picture(m_grid->d->model->columnIndex(columnKey));
}

int moxDataGridPictures::Add(const QIcon &icon)
{
    // The number returned is the icon's position from 1, which Item() takes.
    m_icons.append(icon);
    return int(m_icons.size());
}

QIcon moxDataGridPictures::Item(int number) const
{
    // Numbers outside the list, 0 included, give an empty icon.
    return number >= 1 && number <= m_icons.size() ? m_icons[number - 1] : QIcon();
}
