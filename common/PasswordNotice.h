#pragma once
#include <QString>

// German texts for a password that cannot be protected or read. When the per-user
// key file is the cause, the text names it and says how to start over.
namespace PasswordNotice {

// "could not be stored protected; the stored one stays" plus the cause.
QString notProtected();
// "the stored password cannot be read" plus the cause.
QString unreadable();

}
