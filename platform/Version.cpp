/*
 * Returns the DORVEX_VERSION macro, which the build supplies, as a std::string.
 */
#include "platform/Version.h"

std::string DorvexVersion() { return DORVEX_VERSION; }
