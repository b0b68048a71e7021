#pragma once

// Installs the canvas's history recorders: a finished stroke becomes a
// WDAddPath and any other canvas edit a WDAnyChange, each passed through
// changeDocument so that the painting's document applies and journals it.
// Called by registerCodedClasses() at start-up; calling it again puts the
// recorders back (after a test replaced them).
void registerChangeRecorders();
