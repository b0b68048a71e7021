#pragma once

// The main screen's choice alerts: one button per action, then Cancel.

#include "platform/ui/AlertController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using PXChoiceAction = std::function<void()>;

// Every text is a localisation key; the last button, Cancel, does nothing.
std::shared_ptr<ui::AlertController>
makeChoices(const std::string& title, const std::optional<std::string>& message,
            const std::vector<std::pair<std::string, PXChoiceAction>>& actions);
