#pragma once
#include <QString>
#include <QStringList>

// How new sign-up page templates reach the program folder. The program ships the
// six templates with a version stamp (resources/scripts/version); the program
// folder remembers the stamp it last installed (scripts.version). At start, when the
// two differ, the six shipped files are copied into the program folder root, where
// the start-up window finds html_script1.txt and the template installer moves them
// into scripts/. The stamp counts as installed only once the installer has moved all
// six, so a start that was cut off or failed ships and installs them again.
namespace TemplateShipment {

// The six templates in the installer's order.
const QStringList &templateNames();

// Where the shipped templates and their stamp lie.
QString shippedFolder();
// The shipped stamp, "" when nothing is shipped.
QString shippedVersion();
// The stamp the program folder remembers, "" when none.
QString installedVersion();
QString installedVersionFile();
QString waitingVersionFile();

struct Result {
    enum Kind { UpToDate, NothingShipped, Copied, Failed } kind = UpToDate;
    QString error;  // German, for Failed
};

// Copies the six shipped templates into the program folder root when the shipped
// stamp differs from the installed one, and, once all six are in place, notes the
// stamp as waiting for the installer (scripts.version.new).
Result shipNewTemplates();

// The start step: shipNewTemplates(), and a failure told to the user; the program
// starts either way.
void shipAtStart();

// The installer has moved all six: the waiting stamp becomes the installed one.
void confirmInstalled();

}
