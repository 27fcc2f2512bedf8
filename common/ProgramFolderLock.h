#pragma once
#include <QString>

// One running copy per program folder: two copies on one emails.dat would each
// save their own list over the other's. The lock is a file in the program
// folder holding the owner's process id; a copy that crashed leaves it behind,
// and the next start finds that process gone and takes the lock over.
namespace ProgramFolderLock {

// Takes the program folder for this process until it ends, then removes what a
// killed earlier copy left behind (its temporary list files). "" on success,
// else the German text for the user; the program then must not open a window.
// A folder where no lock can be made at all (read-only) does not stop the start.
QString acquire();

// Gives the folder free again (tests; the end of the process does it too).
void release();

// The lock file's name in the program folder.
inline constexpr char kFileName[] = ".orvane-newsletter.lock";

}
