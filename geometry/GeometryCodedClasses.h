#pragma once

// Puts the stored classes of the path geometry (WDBezierNode, WDPath, WDCompoundPath) into
// the class registry, so that the typed JSON reader may rebuild them. Safe
// to call any number of times from any thread.
void registerGeometryCodedClasses();
