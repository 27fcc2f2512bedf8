#pragma once
#include "platform/widgets/moxDataGridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

class moxDataGridPictures;

// One row: its cells (at least one per column; fields beyond the columns are
// kept) and the pictures shown in cells, by column index from 0.
struct moxDataGridRowData {
    QStringList cells;
    std::vector<std::pair<int, int>> pictures;  // few per row; a hash would cost far more

    int picture(int column0) const
    {
        for (const auto &[c, p] : pictures)
            if (c == column0)
                return p;
        return 0;
    }
    void setPicture(int column0, int picture)
    {
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            if (it->first == column0) {
                if (picture > 0)
                    it->second = picture;
                else
                    pictures.erase(it);
                return;
            }
        if (picture > 0)
            pictures.emplace_back(column0, picture);
    }
};

// The grid's own model. Rows are shared so row objects can follow them. While
// the grid's redraw is locked, added and deleted rows are held back from the
// view and shown in one reset when the lock goes.
class moxDataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowPtr = std::shared_ptr<moxDataGridRowData>;

    explicit moxDataGridModel(const moxDataGridPictures *pictures, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Columns.
    void addColumn(const moxDataGridColumn &column);
    int columns() const { return int(m_columns.size()); }
    const moxDataGridColumn *column(int index0) const;
    moxDataGridColumn *column(int index0);
    int columnIndex(const QString &key) const; // -1 when unknown

    // Rows, by index from 0.
    int rows() const { return int(m_rows.size()); }
    RowPtr row(int index0) const { return m_rows.value(index0); }
    int indexOf(const moxDataGridRowData *row, int hint = -1) const;
    RowPtr insertRow(int index0, QStringList cells);
    void removeRow(int index0);
    void clear();
    QString cell(int row0, int column0) const;
    void setCell(int row0, int column0, const QString &value);
    QString rowText(int row0) const;
    void setPicture(int row0, int column0, int picture);
    void cellChanged(int row0, int column0);

    void setDeferred(bool deferred);  // the redraw lock; flush() shows what it held back
    bool deferred() const { return m_deferred; }
    void flush();                     // shows held-back rows

    bool editable = true;

signals:
    // A cell was changed by the user (editor or check box).
    void userEdited(int row0, int column0);

private:
    QStringList padded(QStringList cells) const;

    QList<moxDataGridColumn> m_columns;
    QList<RowPtr> m_rows;
    const moxDataGridPictures *m_pictures;
    bool m_deferred = false;
    bool m_dirty = false;
    int m_shownRows = 0;  // rows the view knows of
};
