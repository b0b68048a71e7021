// Pages of the older interface's screens that nothing opens: the tips
// browser (cards and a detail page), the first-run intro and the
// sample-photo picker.

#include "LegacyPages.h"

#include "legacy/GalleryViewController.h"
#include "legacy/PXHelpingViewController.h"
#include "legacy/QvIntroView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace legacyui {

namespace {

// The tips browser as its owner shows it: the root of a navigation
// controller presented over the page.
Page tipsPage(bool details) {
    return {details ? "tips-detail" : "tips",
            details ? "Tips browser: a detail page" : "Tips browser", [details] {
                auto p = makePage(details ? "Tips detail" : "Tips");
                p->appeared = [details](PageController& self) {
                    if (self.presentedViewController()) return;
                    auto tips = std::make_shared<PXHelpingViewController>();
                    auto nav = ui::NavigationController::create(tips);
                    self.presentViewController(nav, false);
                    if (!details) return;
                    nav->view()->layoutIfNeeded();
                    tips->collectionViewDidSelectItemAtIndexPath(*tips->collectionView(),
                                                                 ui::IndexPath::forItem(0));
                };
                return p;
            }};
}

Page introPage() {
    return {"intro", "First-run intro", [] {
                auto p = makePage("Intro");
                p->build = [](PageController& self) {
                    self.view()->addSubview(caption({20, self.top() + 20, 300, 40},
                                                    "Under the intro: the page it fades in over."));
                };
                p->appeared = [](PageController& self) {
                    auto window = self.view()->window();
                    if (!window) return;
                    auto intro = QvIntroView::create(window->bounds());
                    window->addSubview(intro);
                    intro->show();
                };
                return p;
            }};
}

// The picker pushed with the shared-view transition, as the main screen
// pushes it, from a page that stands for the main screen.
Page photosPage() {
    return {"sample-photos", "Sample-photo picker", [] {
                auto p = makePage("Sample photos");
                p->build = [](PageController& self) {
                    self.view()->addSubview(caption({20, self.top() + 20, 300, 40},
                                                    "The picker opens over this page."));
                };
                p->appeared = [](PageController& self) {
                    auto nav = self.navigationController();
                    if (!nav || nav->topViewController().get() != &self) return;
                    auto picker = std::make_shared<GalleryViewController>();
                    picker->setShareIndex(2);
                    nav->pushViewController(picker, true);
                };
                return p;
            }};
}

} // namespace

std::vector<Page> screenPages() {
    return {tipsPage(false), tipsPage(true), introPage(), photosPage()};
}

} // namespace legacyui
