#pragma once

// Installs what the brush library offers the brush model: the shared
// preview renderer behind every brush's stroke preview. Safe to call any
// number of times.
void installBrushLibraryServices();
