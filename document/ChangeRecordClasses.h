#pragma once

// Puts every change record class into the class registry, so that journal
// entries can be rebuilt. Called by registerCodedClasses().
void registerChangeRecordClasses();
