#pragma once

// Opens the first window of the program (the start-up window).
void startProgram();

// Opens the template installer (Form1::windowHooks().openTemplateInstaller) modeless,
// without an owner; it ends by showing the main window and closing itself. While no
// installer is attached, the user is told so and the main window opens.
void openTemplateInstaller();
