#pragma once
#include <QStyledItemDelegate>

class moxDataGrid;

// Cell editors of the grid: a line box, a drop-down box when BeforeEdit gave
// choices, a password box for masked columns; refused characters never get in.
class moxDataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit moxDataGridDelegate(moxDataGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    // The current cell carries a frame, so the keyboard's place shows in a row selection.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // Keys typed into an open editor go through the grid's KeyPress first.
    bool eventFilter(QObject *editor, QEvent *event) override;

    // Removes refused characters beyond those the cell held before (for text that
    // slipped by the editor).
    static QString withoutRefused(const QString &text, const QString &refused, const QString &original = {});

private:
    moxDataGrid *m_grid;
};
