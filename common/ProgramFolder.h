#pragma once
#include <QString>
#include <QStringList>

// The program folder holds every data file (emails.dat, vorlagen/, archiv/, ...).
// Chosen once at start: "--program-folder DIR", else ORVANE_HOME, else the per-user
// data folder; created and seeded from the shipped resources without overwriting.
namespace ProgramFolder {

// Resolves and prepares the folder from the command line; returns it.
QString initialize(const QStringList &arguments);
// Uses exactly this folder (tests); seeds it when `seed` is set.
void setPath(const QString &folder, bool seed = false);
QString path();
// path() + "/" + relative.
QString file(const QString &relative);

// Where the shipped data lies: ORVANE_RESOURCES, else share/orvane-newsletter
// beside the program's bin/ folder (installed or in the build tree).
QString resourceFolder();
// Copies the resources into `folder`, leaving existing files alone; the page
// templates (scripts/) are left to their own shipment.
void seed(const QString &folder);

// The folder the program itself was installed in (never the data folder).
QString installFolder();

}
