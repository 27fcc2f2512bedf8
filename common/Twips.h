#pragma once

// Lengths in the stored layouts are in twips: 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int px) { return px * kTwipsPerPixel; }
