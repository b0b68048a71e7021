#pragma once

// One picture of the screenshots tool: the file, the device it is taken on,
// and what is done on a fresh start before it is taken.

#include "platform/ui/Screen.h"

#include <functional>
#include <string>

class AppDelegate;
namespace host {
class HeadlessHost;
}

struct Shot {
    std::string file;
    ui::DeviceProfile profile;
    // Run once the painting is open; false when the scene could not be set.
    std::function<bool(AppDelegate&, host::HeadlessHost&)> scene;
    // Whether the floating tools' pictures follow in the same process.
    bool withToolScenes = false;
};
