#pragma once
#include "KinetelExport.h"
#include <QString>

// A run-time error of the control: number, source and German description.
// Thrown inside the reader and player only; the control turns it into a signal
// before it could leave a property setter or an event handler.
struct MOXKINETEL_EXPORT KinetelError {
    int number = 0;
    QString source;
    QString description;

    static KinetelError invalidPicture()
    {
        return KinetelError{481, QStringLiteral("moxKinetel"), QStringLiteral("Ungültiges Bild")};
    }
};
