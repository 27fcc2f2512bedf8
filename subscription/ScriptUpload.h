#pragma once
#include <QString>

class QLabel;
class script_erstellen;

// The upload of sendescript.php and index.html from the scripts folder to the
// user's web server, and the dialog's progress bar.
namespace ScriptUpload {

// The click of "Uploaden": connect, both files, quit, logging into txtStatus.
// A failed connection asks Retry/Cancel; Retry runs the whole step again.
void run(script_erstellen *dialog);

// Whole percentage the bar shows for a value already clamped (100 when the
// maximum is below 1).
int percentage(int value, int maximum);

// Paints the bar into the picture box: dark blue up to the percentage, the
// percentage text centred, white where it starts inside the bar, black otherwise.
void DrawProgress(QLabel *box, int value, int minimum, int maximum, bool showText);

// The hidden box's text "done word total" drawn as the bar (fewer words read as 0).
void showProgressText(QLabel *box, const QString &text);

}
