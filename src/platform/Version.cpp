#include "platform/Version.h"

// The build defines TARVO_VERSION for this file alone, so that a new version
// recompiles nothing else.
#ifndef TARVO_VERSION
#error "TARVO_VERSION is defined by the build"
#endif

const char* TarvoVersion()
{
    return TARVO_VERSION;
}
