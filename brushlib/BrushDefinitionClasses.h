#pragma once

// Puts every brush definition into the class registry under its exact
// class name, so that stored paintings naming one read it back. Safe to
// call any number of times from any thread.
void registerBrushDefinitionClasses();
