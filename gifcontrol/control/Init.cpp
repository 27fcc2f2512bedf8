/*
 * Joins the three version constants with dots, which gives "1.0.4".
 */
#include "Init.h"

QString moxKinetel::Init::Version() const
{
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}
