/*
 * Installs the views' process-wide change handler, which flags a frame and calls wake; the
 * destructor removes it again.
 */
#include "platform/host/FrameRequest.h"

#include "platform/ui/View.h"

namespace host {

FrameRequest::FrameRequest(std::function<void()> wake) {
    ui::View::setChangeHandler([this, wake = std::move(wake)] {
        needed_ = true;
        if (wake) wake();
    });
}

FrameRequest::~FrameRequest() { ui::View::setChangeHandler({}); }

bool FrameRequest::isNeeded() const { return needed_ || ui::View::hasRunningAnimations(); }

} // namespace host
