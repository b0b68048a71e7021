#pragma once

// Telling the person that the settings were lost: a settings file found
// damaged at start-up is moved aside and every setting starts from its
// default, which without a word would look like the program forgetting.

#include "platform/ui/AlertView.h"

#include <memory>

// Shows an alert saying so, with where the damaged file was kept, when this
// run set one aside; once per run, nothing otherwise. Answers the alert.
std::shared_ptr<ui::AlertView> tellIfSettingsWereReset();
