/*
 * Builds records from split lines by position, so each initializer list must keep the struct's
 * field order.
 */
#include "common/Records.h"

namespace {
// A short line gives empty text for its missing fields; surplus fields are ignored.
QString field(const QStringList &f, int i) { return i < f.size() ? f.at(i) : QString(); }
}

RecipientRecord RecipientRecord::fromFields(const QStringList &f)
{
    return {field(f, 0), field(f, 1), field(f, 2), field(f, 3), field(f, 4)};
}

SenderRecord SenderRecord::fromFields(const QStringList &f)
{
    return {field(f, 0), field(f, 1), field(f, 2), field(f, 3),
            field(f, 4), field(f, 5), field(f, 6), field(f, 7)};
}

SendStatusRow SendStatusRow::fromFields(const QStringList &f)
{
    return {field(f, 0), field(f, 1), field(f, 2), field(f, 3)};
}
