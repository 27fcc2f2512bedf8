/*
 * Holds the grid's columns and rows and answers the view's questions about them. m_rows is the
 * real content, while m_shownRows is the number of rows the view has been told of. Normally both
 * change together between Qt's begin and end calls; while deferred, insertRow() and removeRow()
 * touch m_rows alone and set m_dirty, and flush() brings the view up to date with one reset.
 * Changes by the program go through setCell(), changes by the user through setData(), which also
 * emits userEdited.
 */
#include "platform/widgets/moxDataGridModel.h"

#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridPictures.h"

#include <QBrush>
#include <QFont>

namespace {
// These strings are the stored form of a check box cell: data() compares with kTrue exactly, so
// any other text shows as unchecked.
const QString kTrue = QStringLiteral("Wahr");
const QString kFalse = QStringLiteral("Falsch");
// What a masked cell shows: a fixed run, so not even the length shows.
const QString kMask = QString(8, u'*');
// Longer cell texts are cut for display only; the cell keeps them whole.
constexpr int kShownLength = 1024;

QString shown(const QString &text)
{
    // A text of 2000 characters comes out as its first 1024 plus an ellipsis; a CR LF inside it
    // becomes two spaces.
    QString s = text.size() > kShownLength ? text.left(kShownLength) + QChar(0x2026) : text;
    // Control characters would draw as boxes or break the line.
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(0x20);
    return s;
}
}

moxDataGridModel::moxDataGridModel(const moxDataGridPictures *pictures, QObject *parent)
    : QAbstractTableModel(parent), m_pictures(pictures)
{
}

int moxDataGridModel::rowCount(const QModelIndex &parent) const
{
    // The announced count, not m_rows.size(): Qt expects the row count to change only within a
    // begin/end pair or a reset.
    return parent.isValid() ? 0 : m_shownRows;
}

int moxDataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant moxDataGridModel::data(const QModelIndex &index, int role) const
{
    // Both row limits are needed: rows deleted while deferred leave m_rows shorter than
    // m_shownRows, and rows added leave it longer.
    if (!index.isValid() || index.row() >= m_shownRows || index.row() >= m_rows.size()
        || index.column() >= m_columns.size())
        return {};
    const moxDataGridColumn &col = m_columns[index.column()];
    const moxDataGridRowData &r = *m_rows[index.row()];
    // at() relies on each row having a cell for each column, which padded() and addColumn() see
    // to.
    const QString &text = r.cells.at(index.column());
    const int kind = col.m_kindFlags;
    switch (role) {
    case Qt::DisplayRole:
        if (kind & moxDataGrid::KindCheckBox)
            return {};
        if (kind & moxDataGrid::KindMasked)
            return text.isEmpty() ? QString() : kMask;
        return shown(text);
    case Qt::EditRole:
        // The full, unmasked text, since the editor is filled from this role and compares its
        // result with it.
        return text;
    case Qt::CheckStateRole:
        if (kind & moxDataGrid::KindCheckBox)
            return text == kTrue ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole: {
        const int picture = r.picture(index.column());
        if (picture && m_pictures)
            return m_pictures->Item(picture);
        return {};
    }
    case Qt::TextAlignmentRole:
        if (col.m_alignment == moxDataGrid::AlignCentre)
            return int(Qt::AlignCenter);
        if (col.m_alignment == moxDataGrid::AlignRight)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (kind & (moxDataGrid::KindMailLink | moxDataGrid::KindWebLink | moxDataGrid::KindDocumentLink))
            return QBrush(Qt::blue);
        return {};
    case Qt::FontRole:
        if (kind & (moxDataGrid::KindMailLink | moxDataGrid::KindWebLink | moxDataGrid::KindDocumentLink)) {
            QFont f;
            f.setUnderline(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

bool moxDataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return false;
    const int kind = m_columns[index.column()].m_kindFlags;
    QString text;
    // A check box cell accepts just the check state and other cells just edited text, so a text
    // can't overwrite a stored check value by this path.
    if (role == Qt::CheckStateRole && (kind & moxDataGrid::KindCheckBox))
        text = value.toInt() == Qt::Checked ? kTrue : kFalse;
    else if (role == Qt::EditRole && !(kind & moxDataGrid::KindCheckBox))
        text = value.toString();
    else
        return false;
    setCell(index.row(), index.column(), text);
    // Emitted after the cell is stored, so a listener that reads the cell gets the new value.
    emit userEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags moxDataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int kind = m_columns[index.column()].m_kindFlags;
    if (editable) {
        if (kind & moxDataGrid::KindCheckBox)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant moxDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns[section].m_caption : QString();
    return section + 1;
}

void moxDataGridModel::addColumn(const moxDataGridColumn &column)
{
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.append(column);
    // Every row has at least one cell per column.
    for (const RowPtr &r : std::as_const(m_rows))
        if (r->cells.size() <= at)
            r->cells.resize(at + 1);
    endInsertColumns();
}

const moxDataGridColumn *moxDataGridModel::column(int index0) const
{
    return index0 >= 0 && index0 < m_columns.size() ? &m_columns[index0] : nullptr;
}

moxDataGridColumn *moxDataGridModel::column(int index0)
{
    return index0 >= 0 && index0 < m_columns.size() ? &m_columns[index0] : nullptr;
}

int moxDataGridModel::columnIndex(const QString &key) const
{
    // Case is ignored, and of two columns with equal keys the first one is found.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].m_key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int moxDataGridModel::indexOf(const moxDataGridRowData *row, int hint) const
{
    // Compares addresses, not contents, so rows with equal text stay distinct. The hint saves the
    // full search: for a row last seen at 4, one row added on top means it is found at 5 on the
    // second try.
    if (hint >= 0 && hint < m_rows.size() && m_rows[hint].get() == row)
        return hint;
    // Rows mostly move by one place (a row added on top, one deleted above).
    for (int near : {hint + 1, hint - 1})
        if (near >= 0 && near < m_rows.size() && m_rows[near].get() == row)
            return near;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row)
            return i;
    return -1;
}

QStringList moxDataGridModel::padded(QStringList cells) const
{
    if (cells.size() < m_columns.size())
        cells.resize(m_columns.size());
    return cells;
}

moxDataGridModel::RowPtr moxDataGridModel::insertRow(int index0, QStringList cells)
{
    // An index past the end appends and a negative one inserts at the top.
    index0 = std::clamp(index0, 0, int(m_rows.size()));
    auto r = std::make_shared<moxDataGridRowData>();
    r->cells = padded(std::move(cells));
    if (m_deferred) {
        m_rows.insert(index0, r);
        m_dirty = true;
        return r;
    }
    beginInsertRows({}, index0, index0);
    m_rows.insert(index0, r);
    ++m_shownRows;
    endInsertRows();
    return r;
}

void moxDataGridModel::removeRow(int index0)
{
    if (index0 < 0 || index0 >= m_rows.size())
        return;
    // With changes held back, indexes in m_rows no longer match the rows the view knows, so a
    // single-row removal can't be announced; a reset replaces it, at once if the lock is already
    // gone.
    if (m_deferred || m_dirty) {
        m_rows.removeAt(index0);
        m_dirty = true;
        if (!m_deferred)
            flush();
        return;
    }
    beginRemoveRows({}, index0, index0);
    m_rows.removeAt(index0);
    --m_shownRows;
    endRemoveRows();
}

void moxDataGridModel::clear()
{
    // Resets the view even while deferred; nothing is held back afterwards, so m_dirty is cleared
    // too.
    beginResetModel();
    m_rows.clear();
    m_shownRows = 0;
    m_dirty = false;
    endResetModel();
}

QString moxDataGridModel::cell(int row0, int column0) const
{
    if (row0 < 0 || row0 >= m_rows.size() || column0 < 0)
        return {};
    // value() gives an empty string past the last cell; surplus fields beyond the columns can be
    // read here, although setCell() refuses them.
    return m_rows[row0]->cells.value(column0);
}

void moxDataGridModel::setCell(int row0, int column0, const QString &value)
{
    if (row0 < 0 || row0 >= m_rows.size() || column0 < 0 || column0 >= m_columns.size())
        return;
    m_rows[row0]->cells[column0] = value;
    cellChanged(row0, column0);
}

void moxDataGridModel::cellChanged(int row0, int column0)
{
    // While rows are held back, row0 may stand for another row in the view, so no change is
    // announced; the reset in flush() redraws the cells anyway.
    if (!m_dirty && row0 < m_shownRows) {
        const QModelIndex i = index(row0, column0);
        emit dataChanged(i, i);
    }
}

QString moxDataGridModel::rowText(int row0) const
{
    if (row0 < 0 || row0 >= m_rows.size())
        return {};
    return m_rows[row0]->cells.join(u'\t');
}

void moxDataGridModel::setPicture(int row0, int column0, int picture)
{
    if (row0 < 0 || row0 >= m_rows.size() || column0 < 0 || column0 >= m_columns.size())
        return;
    // A picture of 0 or less removes the entry.
    m_rows[row0]->setPicture(column0, picture);
    cellChanged(row0, column0);
}

void moxDataGridModel::setDeferred(bool deferred)
{
    // Sets the flag alone; after unlocking, held-back rows appear once flush() is called.
    m_deferred = deferred;
}

void moxDataGridModel::flush()
{
    // Without held-back changes there is no reset, which would cost the view its selection and
    // current cell.
    if (!m_dirty)
        return;
    beginResetModel();
    m_shownRows = int(m_rows.size());
    m_dirty = false;
    endResetModel();
}
