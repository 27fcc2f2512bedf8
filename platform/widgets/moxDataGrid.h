#pragma once
#include "platform/widgets/moxDataGridColumn.h"
#include "platform/widgets/moxDataGridPictures.h"
#include "platform/widgets/moxDataGridRow.h"

#include <QString>
#include <QTableView>
#include <functional>
#include <memory>

class moxDataGridModel;

// The list grid: rows count from 1, columns from 1 in the order they were added;
// a row's text form joins its cells with a TAB. Row order is data: no sorting, no
// row drag.
class moxDataGrid : public QTableView {
    Q_OBJECT
public:
    // Kind flags of a column.
    enum KindFlag : int {
        KindText = 1,
        KindCheckBox = 2,
        KindWebLink = 4,
        KindMailLink = 8,
        KindDocumentLink = 16,
        KindDropDown = 32,
        KindMasked = 128,
    };
    enum Alignment : int { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

    explicit moxDataGrid(QWidget *parent = nullptr);
    ~moxDataGrid() override;
    using QTableView::edit;

    // Columns.
    void AddColumn(const QString &key, const QString &caption, int widthTwips, int alignment = AlignLeft,
                   bool visible = true, int kindFlags = KindText);
    int Columns() const;
    moxDataGridColumn *ColumnItem(int column) const;           // nullptr when out of range
    moxDataGridColumn *ColumnItem(const QString &key) const;
    int ColumnIndex(const QString &key) const;                  // 0 when unknown

    // Rows. AddRow splits the text at TABs into the cells in column order; fields
    // beyond the columns are kept so RowText gives back what came in.
    // Position 1 makes the row the first row, anything else appends it.
    moxDataGridRow AddRow(const QString &rowText, int position = 0);
    int Rows() const;
    int Row() const;                       // 0 = none
    void setRow(int row);
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &value);
    QString RowText(int row) const;
    moxDataGridRow RowItem(int row) const; // a null row object when out of range
    void DeleteRow(int row = 0);           // 0 = the current row
    void Clear();                          // all rows

    // First row at or after startRow whose cell matches the pattern ("*" = any run
    // of characters, everything else literal, whole cell); -1 when none.
    int FindRow(const QString &pattern, int column, int startRow = 1) const;

    void LockRedraw(bool locked);
    void Redraw();

    // Editing.
    void AppendAndEdit(const QString &columnKey);
    void NewRowCell(int column, const QString &value);
    void AddEditChoice(const QString &choice);  // only while BeforeEdit runs
    int EditState() const;                     // 1 while a cell editor is open
    void CommitEdit();                         // closes an open editor keeping its text, as leaving it does
    // Characters the cell editor refuses to take in (typed or pasted).
    void setRefusedCharacters(const QString &characters);
    QString refusedCharacters() const;
    // A check of the text in a cell editor (column from 1): a non-empty result
    // refuses the change and shows as a hint under the editor. None by default.
    using TextCheck = std::function<QString(int column, const QString &text)>;
    void setTextCheck(TextCheck check);
    TextCheck textCheck() const;
    void setAllowEdit(bool allow);
    bool AllowEdit() const;
    void setAllowDelete(bool allow);
    bool AllowDelete() const;

    void SaveColumnWidths(const QString &app, const QString &section, const QString &key);
    moxDataGridPictures *Pictures() const;

    // 512 on a link column: a click opens the link itself, after LinkClick.
    static constexpr int KindOpensLink = 512;

    // Carries out the cell's link (mail link: the default mail program with the
    // cell's address). By reference as the callers hand them on.
    void OpenCellLink(int *row, int *column);

signals:
    void CellEdited(int row, int column, const QString &text);
    void ColumnWidthChanged(int column, int widthTwips);
    void BeforeEdit(int row, int column);
    void RowChanged(int row);
    void KeyPress(int *keyCode);
    void RowAdded(int row);
    void RowDeleted(int row);
    void AddError(int number, const QString &text);
    void SaveError(int row, int column, const QString &value, int number, const QString &text);
    void DeleteError(int row, int number, const QString &text);
    void LinkClick(int row, int column, const QString &text);
    void CellToolTip(int row, int column, int x, int y, QString *toolTip);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    friend class moxDataGridRow;
    friend class moxDataGridDelegate;
    QStringList beginEdit(int row, int column);  // raises BeforeEdit, returns the choices
    void endEdit();
    bool keyPressed(QKeyEvent *event);           // false when the key is swallowed
    bool openedByTyping() const;                 // the editor being opened takes a typed key
    struct Private;
    std::unique_ptr<Private> d;
};
