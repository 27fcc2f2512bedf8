/*
 * Starts the GMime library a single time, even under concurrent calls.
 */
#include "platform/mail/GMimeSupport.h"

#include <mutex>

namespace GMimeSupport {
void ensureInit()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}
}
