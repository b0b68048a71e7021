#pragma once

// Puts the brush model's stored classes (the brush, its parameters, the
// stamp generator base and the fourteen built-in generators) into the class
// registry, each made in two phases so that generators come back built.
// Safe to call any number of times from any thread.
void registerBrushClasses();
