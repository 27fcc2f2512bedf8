#pragma once

class QLineEdit;

// Password boxes show every typed character as "*", whatever the style draws.
void usePasswordStars(QLineEdit *line);
