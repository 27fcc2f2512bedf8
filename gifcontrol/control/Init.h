#pragma once
#include "KinetelExport.h"
#include <QString>

namespace moxKinetel {

// The library's global class: its version as major.minor.revision.
class MOXKINETEL_EXPORT Init {
public:
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 0;
    static constexpr int kRevision = 4;

    QString Version() const;
};

}
