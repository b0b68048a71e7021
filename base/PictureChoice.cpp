#include "base/PictureChoice.h"

#include "base/ProgressHUD.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Outcome = ui::PortalFileChooser::Outcome;

// The ask the desktop has not answered yet (0: none). An answer to any
// other was given up and is dropped.
uint64_t askOut = 0;
uint64_t asksMade = 0;
// Its waiting panel, and the view the panel covers.
std::weak_ptr<ProgressHUD> waitingPanel;
std::weak_ptr<ui::View> waitingOn;

bool waitingPanelShows() {
    const auto panel = waitingPanel.lock();
    const auto view = waitingOn.lock();
    if (!panel || !view) return false;
    const auto shown = ProgressHUD::allHUDsForView(view);
    return std::find(shown.begin(), shown.end(), panel) != shown.end();
}

} // namespace

void choosePictureShowingWait(const ui::ViewPtr& view, const std::string& title,
                              ui::PortalFileChooser::Handler handler) {
    // Answered at once: nothing to wait for.
    if (!ui::PortalFileChooser::willAsk())
        return ui::PortalFileChooser::choosePicture(title, std::move(handler));
    if (askOut != 0) {
        if (waitingPanelShows()) {
            sys::logDebug("A picture is being chosen already");
            return;
        }
        // The panel went long since, and still no answer: the desktop's
        // chooser did not come (or was left behind). The person asks again,
        // so the old ask is given up and the screen's own picker serves.
        sys::log("The desktop's file chooser never answered: it is closed, our own picker serves");
        askOut = 0;
        ui::PortalFileChooser::cancelRequests();
        if (handler) handler(Outcome::Failed, {});
        return;
    }
    const uint64_t ask = askOut = ++asksMade;
    const std::shared_ptr<ProgressHUD> panel =
        view ? ProgressHUD::showHUDAddedTo(view, true) : nullptr;
    if (panel) panel->hideAfterDelay(true, kPictureChooserWaitSeconds);
    waitingPanel = panel;
    waitingOn = view;
    ui::PortalFileChooser::choosePicture(
        title, [ask, waiting = std::weak_ptr(panel), handler = std::move(handler)](
                   Outcome outcome, std::vector<std::filesystem::path> files) {
            if (askOut != ask) return;
            askOut = 0;
            if (auto shown = waiting.lock()) shown->hide(true);
            if (handler) handler(outcome, std::move(files));
        });
}
