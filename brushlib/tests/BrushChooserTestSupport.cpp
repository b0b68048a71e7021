/*
 * Drives the brush choosers' tests on a headless host. The constructor launches the app, sets the
 * orientation and safe area, and adds a 60-point anchor view to the opener. present wraps a
 * chooser in a navigation controller, shown as a popover from that anchor on a pad. present and
 * tap both end with settle, which advances the clock and lays out the windows so transitions
 * finish before a test reads state.
 */
#include "brushlib/tests/BrushChooserTestSupport.h"

#include "base/DeviceData.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Screen.h"

namespace choosertest {

Host::Host(const ui::DeviceProfile& profile) {
    host_ = std::make_unique<host::HeadlessHost>(profile);
    app_ = std::make_shared<App>();
    host_->launch(app_);
    // Portrait on a phone, landscape on a pad, as the application starts.
    const bool phone = profile.idiom == ui::UserInterfaceIdiom::Phone;
    // The orientation is set before the safe area is updated, so the safe area is computed for it.
    DeviceData::Instance()->setInterfaceOrientation(phone ? 1 : 3);
    DeviceData::Instance()->updateSafeArea();
    anchor_ = ui::View::create({20, 700, 60, 60});
    app_->opener->view()->addSubview(anchor_);
    host_->runUntilIdle();
}

Host::~Host() {
    // The navigation controller is released first, while the host that runs its windows still
    // exists.
    navigation_.reset();
    host_.reset();
}

void Host::present(const ui::ViewControllerPtr& chooser) {
    navigation_ = ui::NavigationController::create(chooser);
    if (ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) {
        navigation_->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
        auto& anchor = navigation_->popoverPresentationController();
        anchor.setSourceView(anchor_);
        anchor.setSourceRect(anchor_->bounds());
        anchor.setPermittedArrowDirections(ui::PopoverArrowDirectionAny);
    }
    app_->opener->presentViewController(navigation_, false);
    settle();
}

void Host::settle() {
    // The windows are laid out as a screen's frames would do it, while the
    // clock runs on long enough for any animation to end.
    auto layOut = [this] {
        for (const auto& window : host_->application().windows())
            window->layoutIfNeeded();
    };
    // The clock advances 90 steps of kStep, with a layout every 10th step, then runs until idle,
    // followed by one final layout.
    for (int i = 1; i <= 90; ++i) {
        host_->advance(host::HeadlessHost::kStep);
        if (i % 10 == 0) layOut();
    }
    host_->runUntilIdle();
    layOut();
}

gfx::Point Host::centreOf(const ui::View& view) const {
    return view.convertRectToView(view.bounds(), nullptr).center();
}

void Host::tap(const ui::View& view) {
    host_->tap(centreOf(view));
    settle();
}

bool Host::showsChooser() const { return app_->opener->presentedViewController() != nullptr; }

} // namespace choosertest
