#pragma once

// Helpers shared by the brush model's tests: a recorder of notifications,
// the coder round trip, and pixel reads of stamps in the y-up stamp space.

#include "brush/BrushClasses.h"
#include "document/WDJSONCoder.h"
#include "platform/gfx/Image.h"
#include "platform/sys/NotificationCenter.h"

#include <memory>
#include <string>
#include <vector>

namespace brushtest {

// Every notification of one name, in order, while the recorder lives.
class NotificationRecorder {
public:
    explicit NotificationRecorder(const std::string& name, const void* sender = nullptr)
        : observation_(sys::NotificationCenter::defaultCenter().observe(
              name, sender, [this](const sys::Notification& n) { received.push_back(n); })) {}

    std::vector<sys::Notification> received;

private:
    sys::NotificationCenter::Observation observation_;
};

// The object written deep through the typed JSON writer and read back.
template <typename T> std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& object) {
    registerBrushClasses();
    WDJSONCoder writer;
    writer.encodeObject(object, std::nullopt, true);
    const std::string text = writer.jsonString();
    WDJSONCoder reader;
    return reader.decodeText(text).objectAs<T>();
}

// An object read from a stored JSON text.
template <typename T> std::shared_ptr<T> decoded(const std::string& text) {
    registerBrushClasses();
    WDJSONCoder reader;
    return reader.decodeText(text).objectAs<T>();
}

// The grey level at (x, y) with y counted up from the bottom row.
inline int greyAt(const gfx::Image& image, int x, int y) {
    return image.bitmap().pixel(x, image.pixelHeight() - 1 - y)[0];
}

inline int nonZeroCount(const gfx::Image& image) {
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            count += image.bitmap().pixel(x, y)[0] != 0;
    return count;
}

} // namespace brushtest
