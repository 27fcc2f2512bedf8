#pragma once
// GMime for platform/mail's own sources (internal). Qt's "signals" macro clashes
// with GLib's headers, so it is lifted around them.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace GMimeSupport {
// g_mime_init once per process.
void ensureInit();
}
