#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridColumn.h"
#include "platform/widgets/moxDataGridPictures.h"

struct moxDataGridRowData {};
struct moxDataGrid::Private {};

moxDataGrid::moxDataGrid(QWidget *parent) : QTableView(parent), d(new Private) {}
moxDataGrid::~moxDataGrid() = default;
void moxDataGrid::AddColumn(const QString &, const QString &, int, int, bool, int) {}
int moxDataGrid::Columns() const { return 0; }
moxDataGridColumn *moxDataGrid::ColumnItem(int) const { return nullptr; }
moxDataGridColumn *moxDataGrid::ColumnItem(const QString &) const { return nullptr; }
int moxDataGrid::ColumnIndex(const QString &) const { return 0; }
moxDataGridRow moxDataGrid::AddRow(const QString &, int) { return {}; }
int moxDataGrid::Rows() const { return 0; }
int moxDataGrid::Row() const { return 0; }
void moxDataGrid::setRow(int) {}
QString moxDataGrid::Cell(int, int) const { return {}; }
void moxDataGrid::setCell(int, int, const QString &) {}
QString moxDataGrid::RowText(int) const { return {}; }
moxDataGridRow moxDataGrid::RowItem(int) const { return {}; }
void moxDataGrid::DeleteRow(int) {}
void moxDataGrid::Clear() {}
int moxDataGrid::FindRow(const QString &, int, int) const { return -1; }
void moxDataGrid::LockRedraw(bool) {}
void moxDataGrid::Redraw() {}
void moxDataGrid::AppendAndEdit(const QString &) {}
void moxDataGrid::NewRowCell(int, const QString &) {}
void moxDataGrid::AddEditChoice(const QString &) {}
int moxDataGrid::EditState() const { return 0; }
void moxDataGrid::setRefusedCharacters(const QString &) {}
QString moxDataGrid::refusedCharacters() const { return {}; }
void moxDataGrid::setAllowEdit(bool) {}
bool moxDataGrid::AllowEdit() const { return true; }
void moxDataGrid::setAllowDelete(bool) {}
bool moxDataGrid::AllowDelete() const { return true; }
void moxDataGrid::SaveColumnWidths(const QString &, const QString &, const QString &) {}
moxDataGridPictures *moxDataGrid::Pictures() const { return nullptr; }
void moxDataGrid::OpenCellLink(int *, int *) {}
void moxDataGrid::keyPressEvent(QKeyEvent *e) { QTableView::keyPressEvent(e); }
bool moxDataGrid::viewportEvent(QEvent *e) { return QTableView::viewportEvent(e); }
void moxDataGrid::mouseReleaseEvent(QMouseEvent *e) { QTableView::mouseReleaseEvent(e); }
bool moxDataGrid::edit(const QModelIndex &i, EditTrigger t, QEvent *e) { return QTableView::edit(i, t, e); }
void moxDataGrid::closeEditor(QWidget *w, QAbstractItemDelegate::EndEditHint h) { QTableView::closeEditor(w, h); }
void moxDataGrid::currentChanged(const QModelIndex &c, const QModelIndex &p) { QTableView::currentChanged(c, p); }

bool moxDataGridRow::isNull() const { return true; }
int moxDataGridRow::Index() const { return 0; }
QString moxDataGridRow::Cell(const QString &) const { return {}; }
void moxDataGridRow::setCell(const QString &, const QString &) {}
void moxDataGridRow::setCellPicture(const QString &, int) {}
int moxDataGridRow::CellPicture(const QString &) const { return 0; }

int moxDataGridPictures::Add(const QIcon &icon) { m_icons.append(icon); return int(m_icons.size()); }
QIcon moxDataGridPictures::Item(int n) const { return n >= 1 && n <= m_icons.size() ? m_icons[n - 1] : QIcon(); }
