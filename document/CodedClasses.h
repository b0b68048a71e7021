#pragma once

// Puts every class that may be rebuilt from a stored file into the class
// registry. Safe to call any number of times from any thread; the reader
// calls it before it creates its first object. Also installs the canvas's
// history recorders (registerChangeRecorders), so that the application and
// every test that starts this way journal strokes.
void registerCodedClasses();
