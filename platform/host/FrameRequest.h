#pragma once

#include <functional>

namespace host {

// Frames on demand: notes every visible change of the view tree and tells
// the host whether a frame is due. Only one may exist at a time, since it
// installs the process-wide change handler of the views.
class FrameRequest {
public:
    // `wake` is called on each change, so a waiting loop can draw.
    explicit FrameRequest(std::function<void()> wake = {});
    ~FrameRequest();
    FrameRequest(const FrameRequest&) = delete;
    FrameRequest& operator=(const FrameRequest&) = delete;

    // Whether something changed since the last frame, or an animation runs.
    [[nodiscard]] bool isNeeded() const;
    void request() { needed_ = true; }
    // A frame was drawn.
    void clear() { needed_ = false; }

private:
    bool needed_ = true;
};

} // namespace host
