#pragma once

class moxCoolbar2;

// Fills the main window's tool bar with its 14 positions (keys, texts, tooltips,
// pictures). The clicks are handled by the document commands.
namespace Form1Toolbar {

// Key of the drop-down button at position 8 (it has no command of its own; only
// its items "ein_absender" and "ein_upload" do something).
inline constexpr char kSettingsButtonKey[] = "einstellungen";

void fill(moxCoolbar2 *bar);

}
