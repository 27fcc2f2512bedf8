#pragma once
#include <QPointer>
#include <QString>
#include <memory>

class moxDataGrid;
struct moxDataGridRowData;

// A handle on one grid row that follows the row while rows are added or
// deleted around it; null once the row is gone.
class moxDataGridRow {
public:
    moxDataGridRow() = default;
    bool isNull() const;
    int Index() const;  // row number from 1, 0 when gone

    QString Cell(const QString &columnKey) const;
    void setCell(const QString &columnKey, const QString &value);
    // Picture of the grid's Pictures (from 1) shown in the cell; 0 = none.
    void setCellPicture(const QString &columnKey, int picture);
    int CellPicture(const QString &columnKey) const;

private:
    friend class moxDataGrid;
    moxDataGridRow(const moxDataGrid *grid, const std::shared_ptr<moxDataGridRowData> &data, int hint);
    int find() const;  // index from 0, -1 when gone
    QPointer<const moxDataGrid> m_grid;
    std::weak_ptr<moxDataGridRowData> m_data;
    mutable int m_hint = -1;  // where the row stood last, from 0
};
