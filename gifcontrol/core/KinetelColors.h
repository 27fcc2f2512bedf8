#pragma once
#include "KinetelExport.h"
#include <QColor>
#include <QtGlobal>

// Colours in the control's 0x00BBGGRR form; a value whose high byte is 0x80 names
// a system colour by its number in the low bits.
namespace KinetelColors {

inline constexpr quint32 kButtonFace = 0x8000000F;

// The RGB value of a system colour, any other value unchanged.
MOXKINETEL_EXPORT quint32 TranslateColor(quint32 colour);

inline QColor toQColor(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
inline quint32 fromQColor(const QColor &c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }

}
