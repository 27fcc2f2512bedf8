/*
 * Resolves colour numbers to plain 0x00BBGGRR values. While a GUI application exists, a system
 * colour goes through roleOf to the active group of the application palette. Numbers without a
 * role, and processes without an application object, fall back to the fixed table, so the result
 * can differ between the two settings.
 */
#include "KinetelColors.h"
#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <optional>

namespace {

// Red goes into the low byte: rgb(212, 208, 200) gives 0x00C8D0D4.
constexpr quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

// The classic desktop scheme, for numbers the palette has no role for and for
// running without a GUI application.
constexpr std::array<quint32, 31> kClassic = {
    rgb(212, 208, 200), rgb(58, 110, 165), rgb(10, 36, 106), rgb(128, 128, 128),
    rgb(212, 208, 200), rgb(255, 255, 255), rgb(0, 0, 0), rgb(0, 0, 0),
    rgb(0, 0, 0), rgb(255, 255, 255), rgb(212, 208, 200), rgb(212, 208, 200),
    rgb(128, 128, 128), rgb(10, 36, 106), rgb(255, 255, 255), rgb(212, 208, 200),
    rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0), rgb(212, 208, 200),
    rgb(255, 255, 255), rgb(64, 64, 64), rgb(212, 208, 200), rgb(0, 0, 0),
    rgb(255, 255, 225), rgb(181, 181, 181), rgb(0, 0, 128), rgb(166, 202, 240),
    rgb(192, 192, 192), rgb(49, 106, 197), rgb(212, 208, 200)};

// Takes the same numbers that index kClassic; nullopt sends the caller on to that table.
std::optional<QPalette::ColorRole> roleOf(quint32 number)
{
    switch (number) {
    case 4: case 15: case 22: case 30: return QPalette::Button;     // menu, button face, 3D light, menu bar
    case 5: return QPalette::Base;                                  // window
    case 7: case 18: return QPalette::ButtonText;                   // menu text, button text
    case 8: return QPalette::WindowText;
    case 13: case 29: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Mid;                                  // button shadow
    case 20: return QPalette::Light;                                // button highlight
    case 21: return QPalette::Shadow;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;
    default: return std::nullopt;
    }
}

} // namespace

quint32 KinetelColors::TranslateColor(quint32 colour)
{
    // The whole high byte has to match, so 0x81000005 comes back as it is.
    if ((colour >> 24) != 0x80)
        return colour;
    // 0x8000000F leaves 15: QPalette::Button, or kClassic[15] = (212, 208, 200) without an
    // application.
    const quint32 number = colour & 0xFFFFFF;
    if (qGuiApp) {
        if (const auto role = roleOf(number))
            return fromQColor(QGuiApplication::palette().color(QPalette::Active, *role));
    }
    // The low 24 bits can exceed the table, so 31 and above give black.
    return number < kClassic.size() ? kClassic[number] : 0;
}
