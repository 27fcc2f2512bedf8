/*
 * Keeps named values in a small ordered list and turns it into bytes and back. Lookups walk the
 * list, and write keeps each name unique.
 */
#include "KinetelPropertyBag.h"
#include <QDataStream>
#include <QIODevice>

namespace {
constexpr quint32 kMagic = 0x4B4E5450; // "KNTP"
constexpr quint16 kFormat = 1;
}

void KinetelPropertyBag::write(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    // The old entry goes first, even when the new value is the default. With a stored 3, writing 0
    // with default 0 leaves no entry, so a read gives 0 and not 3. A rewritten name moves to the
    // end.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == name) {
            m_entries.erase(it);
            break;
        }
    }
    if (defaultValue.isValid() && value == defaultValue)
        return;
    m_entries.emplace_back(name, value);
}

QVariant KinetelPropertyBag::read(const QString &name, const QVariant &defaultValue) const
{
    for (const auto &entry : m_entries)
        if (entry.first == name)
            return entry.second;
    return defaultValue;
}

bool KinetelPropertyBag::contains(const QString &name) const
{
    for (const auto &entry : m_entries)
        if (entry.first == name)
            return true;
    return false;
}

QStringList KinetelPropertyBag::names() const
{
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry.first;
    return out;
}

QByteArray KinetelPropertyBag::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both directions pin the same stream version, so the QVariant encoding does not vary with the
    // Qt release.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat << quint32(m_entries.size());
    for (const auto &entry : m_entries)
        out << entry.first << entry.second;
    return bytes;
}

bool KinetelPropertyBag::fromBytes(const QByteArray &bytes)
{
    // Cleared up front so that every failing return leaves an empty bag.
    m_entries.clear();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, count = 0;
    quint16 format = 0;
    in >> magic >> format >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat)
        return false;
    std::vector<std::pair<QString, QVariant>> entries;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        QVariant value;
        in >> name >> value;
        if (in.status() != QDataStream::Ok)
            return false;
        entries.emplace_back(name, value);
    }
    // Taken over only once all entries were read; data cut off midway yields nothing.
    m_entries = std::move(entries);
    return true;
}
