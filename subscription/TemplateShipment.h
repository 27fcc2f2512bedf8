#pragma once
#include <QString>
#include <QStringList>

// How new sign-up page templates reach the program folder. The program ships the
// six templates with a version stamp (resources/scripts/version); the program
// folder remembers the stamp it last received (scripts.version). At start, when the
// two differ, the six shipped files are copied into the program folder root, where
// the start-up window finds html_script1.txt and the template installer moves them
// into scripts/.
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

struct Result {
    enum Kind { UpToDate, NothingShipped, Copied, Failed } kind = UpToDate;
    QString error;  // German, for Failed
};

// Copies the six shipped templates into the program folder root when the shipped
// stamp differs from the remembered one; the stamp is remembered only after all six
// copies are in place, so a failed start tries again next time.
Result shipNewTemplates();

// The start step: shipNewTemplates(), and a failure told to the user; the program
// starts either way.
void shipAtStart();

// Forgets the remembered stamp, so the next start copies and installs again.
void forgetInstalledVersion();

}
