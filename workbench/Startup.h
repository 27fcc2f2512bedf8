#pragma once

// Opens the first window of the program (the start-up window).
void startProgram();
