#pragma once
#include <QIcon>
#include <QList>

// The grid's picture list; pictures count from 1.
class moxDataGridPictures {
public:
    int Add(const QIcon &icon);   // returns the new picture's number
    int Count() const { return int(m_icons.size()); }
    QIcon Item(int number) const; // null icon when out of range
    void Clear() { m_icons.clear(); }

private:
    QList<QIcon> m_icons;
};
