#pragma once
#include "KinetelExport.h"
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// The saved properties of a control: named values in the order written. A value
// equal to its default is not stored; reading a missing name gives the default.
class MOXKINETEL_EXPORT KinetelPropertyBag {
public:
    void write(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant());
    QVariant read(const QString &name, const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &name) const;
    QStringList names() const;
    void clear() { m_entries.clear(); }

    // A host's byte form of the bag; fromBytes returns false (and an empty bag)
    // for data that is not one.
    QByteArray toBytes() const;
    bool fromBytes(const QByteArray &bytes);

private:
    std::vector<std::pair<QString, QVariant>> m_entries;
};
