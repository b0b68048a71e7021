#include "base/PictureChoice.h"

#include "base/ProgressHUD.h"
#include "platform/sys/Log.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool choosing = false;

} // namespace

void choosePictureShowingWait(const ui::ViewPtr& view, const std::string& title,
                              ui::PortalFileChooser::Handler handler) {
    // Answered at once: nothing to wait for.
    if (!ui::PortalFileChooser::willAsk())
        return ui::PortalFileChooser::choosePicture(title, std::move(handler));
    if (choosing) {
        sys::logDebug("A picture is being chosen already");
        return;
    }
    choosing = true;
    const std::weak_ptr<ProgressHUD> waiting =
        view ? ProgressHUD::showHUDAddedTo(view, true) : nullptr;
    ui::PortalFileChooser::choosePicture(
        title, [waiting, handler = std::move(handler)](ui::PortalFileChooser::Outcome outcome,
                                                       std::vector<std::filesystem::path> files) {
            choosing = false;
            if (auto shown = waiting.lock()) shown->hide(true);
            if (handler) handler(outcome, std::move(files));
        });
}
