#pragma once
#include <QString>

#include "common/Transfers.h"

// What is running right now. A send run or a mailbox download must not be started
// twice, lose the rows it walks or lose its window; commands that would do so ask
// here first and refuse with the returned German text. Any network transfer
// (an image upload of the editor as well) counts.
namespace RunState {

inline bool &sendRunActive()
{
    static bool active = false;
    return active;
}
inline bool &mailboxFetchActive()
{
    static bool active = false;
    return active;
}
inline bool transferActive() { return Transfers::running() > 0; }
inline bool anyActive() { return sendRunActive() || mailboxFetchActive() || transferActive(); }

// The refusal text for a command while something runs, "" when nothing runs.
inline QString refusal()
{
    if (sendRunActive())
        return QStringLiteral("Der Versand läuft noch. Bitte warten Sie, bis er beendet ist, oder brechen Sie ihn ab.");
    if (mailboxFetchActive())
        return QStringLiteral("Der Abruf der Anmeldungen läuft noch. Bitte warten Sie, bis er beendet ist.");
    if (transferActive())
        return QStringLiteral("Eine Übertragung läuft noch. Bitte warten Sie, bis sie beendet ist.");
    return {};
}

// RAII marker for a running send run or fetch.
class Scope {
public:
    explicit Scope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Scope() { m_flag = false; }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    bool &m_flag;
};

}
