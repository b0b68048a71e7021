#pragma once

// Registers the default values of the user settings, used only while a key
// has never been written. The application delegate calls it when it is
// created; the full list of the application's defaults belongs here.
void registerDefaultSettings();
