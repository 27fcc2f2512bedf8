#pragma once
#include <functional>

// Opens the first window of the program (the start-up window).
void startProgram();

// Opens the template installer modeless, without an owner. The installer ends by
// showing the main window and closing itself. Until one registers itself, a
// stand-in just shows the main window.
void openTemplateInstaller();
// Registers the installer's opener; an empty function restores the stand-in.
void setTemplateInstallerOpener(std::function<void()> opener);
