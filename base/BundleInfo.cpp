#include "base/BundleInfo.h"

#ifndef PENTIMO_DISPLAY_NAME
#error "the build defines the program's display name"
#endif
#ifndef PENTIMO_VERSION
#error "the build defines the program's version"
#endif

std::string BundleInfo::displayName() { return PENTIMO_DISPLAY_NAME; }

std::string BundleInfo::version() { return PENTIMO_VERSION; }
