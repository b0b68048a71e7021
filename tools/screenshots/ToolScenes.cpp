/*
 * Shoots the floating tools in the process that took the main picture, reusing its host, canvas
 * controller and frame writer. The scenes run in a fixed order. Each clears what it opened (the
 * text tool, the presented chooser, the help pages, the reference views) before the next, so no
 * picture shows the previous one's leftovers. The first scene that fails to open or to write ends
 * the run with 1.
 */
#include "tools/screenshots/ToolScenes.h"

#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "app/PXToolButton.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "screens/PXImageReferenceView.h"
#include "screens/PXIntroView.h"
#include "screens/PXKeyboardView.h"
#include "screens/PXTextView.h"

#include <cstdio>

namespace {

// The brush type looked up in the shared active state to open the text tool.
constexpr int32_t kTextBrushType = 2070;

// A tall picture to copy from: a sky over a green hill with a sun.
gfx::ImagePtr referencePicture() {
    // A 300 × 600 point image at scale 2; the hill ellipse is wider than the picture, so only its
    // curved top shows.
    auto context = gfx::Context::imageContext({300, 600}, 2);
    context->setFillColor({0.55, 0.75, 0.95, 1});
    context->fillRect({0, 0, 300, 600});
    context->setFillColor({0.35, 0.65, 0.3, 1});
    context->fillPath(gfx::Path::ellipse({-150, 380, 600, 500}));
    context->setFillColor({1, 0.85, 0.2, 1});
    context->fillPath(gfx::Path::ellipse({190, 60, 70, 70}));
    return context->makeImage();
}

} // namespace

int shootToolScenes(host::HeadlessHost& host, PXCanvasViewController& screen,
                    const std::filesystem::path& folder, const std::string& device,
                    const FrameWriter& write) {
    // Names follow the scene and the device: "text" on "pad" becomes text-pad.png in the folder.
    auto file = [&](const char* name) { return folder / (name + ("-" + device + ".png")); };
    const gfx::Rect view = screen.view()->bounds();

    // The text tool: a stamped line under the box, the box moved up a
    // little, the font list open over the keyboard bar.
    screen.didSelectColor(WDColor::colorWithRed(0.1, 0.2, 0.6, 1));
    screen.didSelectBrush(WDActiveState::sharedInstance().brushWithType(kTextBrushType));
    host.advance(0.3);
    if (!screen.editTextView || !screen.keyboardView) {
        std::fprintf(stderr, "screenshots: the text tool did not open\n");
        return 1;
    }
    host.typeText("Hi 你好");
    host.advance(0.2);
    screen.editTextView->clickPasteBtn();
    screen.editTextView->setCenter({view.width() / 2, 200});
    screen.keyboardView->tapOnLabel();
    host.advance(0.5);
    if (!write(file("text"))) return 1;

    // The sticker and shape chooser.
    screen.inputTextFeild->resignFirstResponder();
    screen.textDidDeleted();
    screen.didSelectBrush(WDActiveState::sharedInstance().shapeBrush());
    host.advance(0.5);
    screen.clickShapeBtn();
    host.advance(1);
    if (!write(file("chooser"))) return 1;
    // The chooser is dismissed without animation so it is gone when the help page is drawn.
    if (auto shown = screen.navigationController()->presentedViewController())
        shown->dismissViewControllerAnimated(false);
    host.advance(1);

    // The first help page.
    screen.showIntro();
    host.advance(0.5);
    if (!write(file("help"))) return 1;
    // Every help pager among the view's subviews is taken off, found by its type.
    for (const auto& sub : screen.view()->subviews())
        if (auto pager = std::dynamic_pointer_cast<PXIntroView>(sub)) pager->removeFromSuperview();

    // The reference image big, small and as a thumb on the left edge.
    const gfx::ImagePtr picture = referencePicture();
    std::vector<std::shared_ptr<PXImageReferenceView>> views;
    for (int i = 0; i < 3; ++i) {
        auto reference = PXImageReferenceView::create({0, 0, 150, 300});
        reference->setImage(picture);
        // Centres fall at 30%, 70% and 110% of the width, all at mid height; the third starts past
        // the right edge until it is made a thumb for the view's size.
        reference->setCenter({view.width() * (0.3 + 0.4 * i), view.height() / 2});
        screen.view()->addSubview(reference);
        views.push_back(reference);
    }
    views[0]->setBig();
    views[1]->setSmall();
    views[2]->setThumbForSize(view.size);
    host.advance(1);
    if (!write(file("reference"))) return 1;
    // Removing the views and advancing leaves the screen without them for any later use.
    for (const auto& reference : views)
        reference->removeFromSuperview();
    host.advance(0.2);
    return 0;
}
