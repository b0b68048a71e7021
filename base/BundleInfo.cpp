/*
 * Answers the display name, version and store page from macros the build defines; the checks stop
 * compilation when any of them is undefined.
 */
#include "base/BundleInfo.h"

#ifndef PENTIMO_DISPLAY_NAME
#error "the build defines the program's display name"
#endif
#ifndef PENTIMO_VERSION
#error "the build defines the program's version"
#endif
#ifndef PENTIMO_STORE_PAGE
#error "the build defines the program's store page, empty for none"
#endif

std::string BundleInfo::displayName() { return PENTIMO_DISPLAY_NAME; }

std::string BundleInfo::version() { return PENTIMO_VERSION; }

std::string BundleInfo::storePage() { return PENTIMO_STORE_PAGE; }
