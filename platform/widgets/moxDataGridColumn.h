/*
 * Plain record of one grid column, read through getters and written by the grid and its model as
 * friends; the defaults describe a visible, left-aligned text column.
 */
#pragma once
#include <QString>

// One grid column as the program reads it back.
class moxDataGridColumn {
public:
    QString Key() const { return m_key; }
    QString Caption() const { return m_caption; }
    int KindFlags() const { return m_kindFlags; }
    int Alignment() const { return m_alignment; }
    bool Visible() const { return m_visible; }

private:
    friend class moxDataGrid;
    friend class moxDataGridModel;
    QString m_key;
    QString m_caption;
    int m_kindFlags = 1;
    int m_alignment = 0;
    bool m_visible = true;
};
