#pragma once

// Helpers for painting and layer tests on the shared headless context.

#include "base/WDTypedData.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/tests/GLTestSupport.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"

#include <algorithm>
#include <string>
#include <vector>

namespace painttest {

// Ends the run-loop turn: event undo groups close, deferred work runs.
inline void endTurn() { sys::RunLoop::main().runUntilIdle(); }

// Every pixel the same straight RGBA colour.
inline sys::Data solid(int width, int height, std::array<uint8_t, 4> rgba) {
    sys::Data bytes(size_t(width) * height * 4);
    for (size_t i = 0; i < bytes.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            bytes[i + c] = rgba[c];
    return bytes;
}

// A layer of the painting holding the bytes (not in its list).
inline std::shared_ptr<WDLayer> layerWith(const std::shared_ptr<WDPainting>& painting,
                                          const sys::Data& bytes) {
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    layer->setImageData(std::make_shared<const sys::Data>(bytes));
    return layer;
}

inline std::array<uint8_t, 4> pixelAt(const sys::Data& bytes, int width, int x, int y) {
    const size_t i = (size_t(y) * width + x) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

// Records the names (and user info) of the notifications a painting posts.
class Recorder {
public:
    explicit Recorder(const void* painting) {
        for (const char* name :
             {"WDLayerAddedNotification", "WDLayerDeletedNotification",
              "WDActiveLayerChangedNotification", "WDLayersReorderedNotification",
              "WDAreaAddedNotification", "WDAreaDeletedNotification", "WDAreaActiveNotification",
              "WDAreasReorderedNotification", "WDLayerContentsChangedNotification",
              "WDLayerThumbnailChangedNotification", "WDLayerOpacityChanged",
              "WDLayerFilterUpdateNotification", "WDColorBalanceChanged", "WDHueSaturationChanged"})
            observations_.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, painting, [this](const sys::Notification& n) {
                    names.push_back(n.name());
                    infos.push_back(n.userInfo());
                }));
    }
    [[nodiscard]] size_t count(const std::string& name) const {
        return size_t(std::count(names.begin(), names.end(), name));
    }
    void clear() {
        names.clear();
        infos.clear();
    }
    std::vector<std::string> names;
    std::vector<sys::Dictionary> infos;

private:
    std::vector<sys::NotificationCenter::Observation> observations_;
};

} // namespace painttest
