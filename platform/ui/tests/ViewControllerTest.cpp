/*
 * Tests view controllers and the containers and presentations built on them, inside a shown pad
 * window. It covers lazy view loading and appearance callbacks, navigation push and pop, modal
 * presentation, and popovers with their placement and outside taps. It also covers resizing and
 * rotation callbacks, a shared-view transition, and bar button images. Controllers are Recording
 * wrappers that write "name:event" into the fixture's log, and take() hands back and empties that
 * log so each step is checked as an exact sequence. Animated steps finish only when advance moves
 * the test clock. PopoverTest adds a root with a bottom button above a full-window control that
 * counts leaked touches.
 */
#include "platform/ui/ViewController.h"
#include "platform/gfx/Context.h"
#include "platform/sys/testing/LogCapture.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/PopoverPlacement.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/PopoverView.h"
#include "platform/ui/SharedViewTransition.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Strings = std::vector<std::string>;
using RecordingController = testing::Recording<ViewController>;

class ViewControllerTest : public testing::WindowFixture {
protected:
    std::shared_ptr<RecordingController> make(const std::string& name) {
        // Every controller made here writes into the fixture's one log.
        return std::make_shared<RecordingController>(log, name);
    }
    Strings take() {
        // A moved-from vector is left in a valid but unspecified state, so clearing it guarantees
        // the next step starts empty.
        Strings out = std::move(log);
        log.clear();
        return out;
    }
    Strings log;
};

TEST_F(ViewControllerTest, ViewIsMadeOnceAndRootAppearsInTheWindow) {
    auto root = make("root");
    EXPECT_FALSE(root->isViewLoaded());
    // The window is already shown, so loading and both appear callbacks happen at once, and the
    // view is sized to the window.
    window->setRootViewController(root);
    EXPECT_EQ(take(), (Strings{"root:load", "root:willAppear", "root:didAppear"}));
    EXPECT_EQ(root->view()->superview(), window);
    EXPECT_EQ(root->view()->frame(), window->bounds());
    EXPECT_EQ(root->view()->viewController(), root);
    // A second view() call loads nothing, as the empty log shows.
    root->view();
    EXPECT_TRUE(take().empty());

    // A window not yet shown makes its root appear when it is.
    auto hidden = Window::create();
    auto other = make("other");
    hidden->setRootViewController(other);
    // The view is loaded when it is set as root, but appearing waits until the window is shown.
    EXPECT_EQ(take(), (Strings{"other:load"}));
    hidden->makeKeyAndVisible();
    EXPECT_EQ(take(), (Strings{"other:willAppear", "other:didAppear"}));
}

TEST_F(ViewControllerTest, PushAndPopRunTheLifeCycleAroundTheAnimation) {
    auto first = make("a");
    // Creating the navigation controller does not load its first view; that waits for the window.
    auto nav = NavigationController::create(first);
    EXPECT_EQ(first->navigationController(), nav);
    EXPECT_FALSE(first->isViewLoaded());
    window->setRootViewController(nav);
    EXPECT_EQ(take(), (Strings{"a:load", "a:willAppear", "a:didAppear"}));

    auto second = make("b");
    nav->pushViewController(second, true);
    // An animated push loads the new view, then sends the old controller's will-callback before
    // the new one's. The did-callbacks wait for the slide.
    EXPECT_EQ(take(), (Strings{"b:load", "a:willDisappear", "b:willAppear"}));
    EXPECT_EQ(second->navigationController(), nav);
    // A second push during the slide is refused.
    nav->pushViewController(make("c"), false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // The extra 0.05 s makes sure the slide's end falls within the advance.
    advance(NavigationController::kPushDuration + 0.05);
    EXPECT_EQ(take(), (Strings{"a:didDisappear", "b:didAppear"}));
    // After the push, the old view leaves the hierarchy and the new one fills the navigation view.
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->frame(), nav->view()->bounds());

    // Pop returns the controller it removed, with the will-callbacks in the reverse roles.
    EXPECT_EQ(nav->popViewControllerAnimated(true), second);
    EXPECT_EQ(take(), (Strings{"b:willDisappear", "a:willAppear"}));
    advance(NavigationController::kPushDuration + 0.05);
    EXPECT_EQ(take(), (Strings{"b:didDisappear", "a:didAppear"}));
    EXPECT_EQ(second->navigationController(), nullptr);
    // With only the root left, pop refuses and returns null.
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
}

TEST_F(ViewControllerTest, BarLiesOverContentAtTheSafeAreaAndAddsToThePreferredSize) {
    Screen::main().setSafeAreaInsets({20, 0, 0, 0});
    auto content = make("a");
    content->setTitle("Brushes");
    content->setPreferredContentSize({350, 576});
    auto nav = NavigationController::create(content);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    // The bar sits below the 20-point inset and is 44 high, while the content still fills the
    // window beneath it.
    EXPECT_EQ(nav->navigationBar()->frame(), (gfx::Rect{0, 20, 1024, 44}));
    EXPECT_EQ(content->view()->frame(), (gfx::Rect{0, 0, 1024, 768}));
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "Brushes");
    // 576 plus the 44-point bar gives 620, and the width is unchanged.
    EXPECT_EQ(nav->preferredContentSize(), (gfx::Size{350, 620}));
    nav->setNavigationBarHidden(true, false);
    EXPECT_EQ(nav->preferredContentSize(), (gfx::Size{350, 576}));
    EXPECT_TRUE(nav->navigationBar()->isHidden());

    // Bar items: a Cancel on the left, a Done on the right that runs its action.
    nav->setNavigationBarHidden(false, false);
    int done = 0;
    content->navigationItem().setLeftBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel));
    content->navigationItem().setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [&](BarButtonItem&) { ++done; }));
    EXPECT_EQ(content->navigationItem().rightBarButtonItem()->title(), "Done");
    EXPECT_EQ(content->navigationItem().rightBarButtonItem()->style(), BarButtonItemStyle::Done);
    window->layoutIfNeeded();
    const gfx::Rect doneFrame =
        content->navigationItem().rightBarButtonItem()->view()->convertRectToView(
            content->navigationItem().rightBarButtonItem()->view()->bounds(), window.get());
    // 20 + 44 = 64 is the bar's bottom, and a minX above 900 places Done at the right end.
    EXPECT_EQ(doneFrame.maxY(), 64);
    EXPECT_GT(doneFrame.minX(), 900);
    // The tap goes through the application, which lays out first, and Done's action runs once.
    tapAt(doneFrame.center());
    EXPECT_EQ(done, 1);
}

TEST_F(ViewControllerTest, AScreenThatDoesNotExtendUnderTheBarLiesBelowIt) {
    Screen::main().setSafeAreaInsets({20, 0, 0, 0});
    auto first = make("a");
    first->setExtendsUnderTopBar(false);
    auto nav = NavigationController::create(first);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    // Below the bar: 20 + 44 = 64 from the top, leaving 768 - 64 = 704.
    EXPECT_EQ(first->view()->frame(), (gfx::Rect{0, 64, 1024, 704}));
    nav->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_EQ(first->view()->frame(), (gfx::Rect{0, 0, 1024, 768}));
    nav->setNavigationBarHidden(false, false);
    // Pushed and popped, each screen keeps its own place.
    auto second = make("b");
    nav->pushViewController(second, true);
    advance(NavigationController::kPushDuration + 0.05);
    // The second controller keeps the default and lies under the bar.
    EXPECT_EQ(second->view()->frame(), (gfx::Rect{0, 0, 1024, 768}));
    nav->popViewControllerAnimated(true);
    advance(NavigationController::kPushDuration + 0.05);
    window->layoutIfNeeded();
    // After the pop, the first controller is back below the bar.
    EXPECT_EQ(first->view()->frame(), (gfx::Rect{0, 64, 1024, 704}));
}

TEST_F(ViewControllerTest, PresentAndDismissCompleteAfterTheirAnimations) {
    auto root = make("root");
    window->setRootViewController(root);
    take();
    auto shown = make("shown");
    int presented = 0, dismissed = 0;
    root->presentViewController(shown, true, [&] { ++presented; });
    // The shown controller loads and begins appearing before root begins disappearing, and the
    // completion waits for the animation.
    EXPECT_EQ(take(), (Strings{"shown:load", "shown:willAppear", "root:willDisappear"}));
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(shown->presentingViewController(), root);
    // Presenting again while the first slides in is refused.
    root->presentViewController(make("late"), false);
    {
        // So is dismissing: the screen settles by itself, so the refusal is
        // a developer's note, not a line at the default level.
        sys::testing::LogCapture quiet(false);
        shown->dismissViewControllerAnimated(false);
        EXPECT_TRUE(quiet.lines().empty());
    }
    EXPECT_EQ(root->presentedViewController(), shown);
    // 0.35 s covers the presentation's animation.
    advance(0.35);
    EXPECT_EQ(take(), (Strings{"shown:didAppear", "root:didDisappear"}));
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(shown->view()->frame(), window->bounds());
    // Presenting what is shown is refused, too.
    root->presentViewController(make("second"), false);
    // A second present while one is shown leaves the first in place.
    EXPECT_EQ(root->presentedViewController(), shown);

    // Dismissal mirrors presentation: the shown controller's will-callback comes before root's,
    // and the did pair follows after the animation.
    shown->dismissViewControllerAnimated(true, [&] { ++dismissed; });
    EXPECT_EQ(take(), (Strings{"shown:willDisappear", "root:willAppear"}));
    EXPECT_EQ(dismissed, 0);
    advance(0.35);
    EXPECT_EQ(take(), (Strings{"shown:didDisappear", "root:didAppear"}));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(shown->view()->superview(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A chooser's close button: pop when it is not the first in a navigation
// controller, else dismiss what shows it.
void closeChooser(ViewController& chooser) {
    // For second, which lies above first in the stack, this pops. For first, or any chooser
    // outside a navigation controller, it dismisses instead.
    auto nav = chooser.navigationController();
    if (nav && nav->viewControllers().front().get() != &chooser)
        nav->popViewControllerAnimated(false);
    else
        chooser.dismissViewControllerAnimated(false);
}

TEST_F(ViewControllerTest, ContainedControllersPresentFromAndDismissTheirContainer) {
    auto root = make("root");
    window->setRootViewController(root);
    auto first = make("first");
    auto nav = NavigationController::create(first);
    // Presenting and pushing without animation needs no clock advance.
    root->presentViewController(nav, false);
    auto second = make("second");
    nav->pushViewController(second, false);
    take();

    closeChooser(*second);
    // A pop without animation still runs all four callbacks, the will pair before the did pair.
    EXPECT_EQ(take(), (Strings{"second:willDisappear", "first:willAppear", "second:didDisappear",
                               "first:didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nav);

    // Presenting from a contained controller presents from the container.
    auto alertLike = make("over");
    alertLike->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    first->presentViewController(alertLike, false);
    // The presentation is made by the navigation controller, not by first.
    EXPECT_EQ(nav->presentedViewController(), alertLike);
    alertLike->dismissViewControllerAnimated(false);
    take();

    // Dismissing the first controller dismisses the whole presented navigation.
    closeChooser(*first);
    // Dismissing from first takes the whole presented navigation off the root.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(nav->view()->superview(), nullptr);
    EXPECT_EQ(take(), (Strings{"first:willDisappear", "root:willAppear", "first:didDisappear",
                               "root:didAppear"}));
}

// Counts closings reported by either popover API. adapt is what it answers when asked for a phone
// style, and it starts as FullScreen.
class PopoverDelegate : public PopoverControllerDelegate,
                        public PopoverPresentationControllerDelegate {
public:
    int closed = 0;
    int presentationClosed = 0;
    ModalPresentationStyle adapt = ModalPresentationStyle::FullScreen;
    void popoverControllerDidDismissPopover(PopoverController&) override { ++closed; }
    void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) override {
        ++presentationClosed;
    }
    ModalPresentationStyle
    adaptivePresentationStyleForPresentationController(PopoverPresentationController&) override {
        return adapt;
    }
};

class PopoverTest : public ViewControllerTest {
protected:
    void SetUp() override {
        ViewControllerTest::SetUp();
        root = make("root");
        root->view()->setBackgroundColour(Colour{0, 0, 1, 1});
        window->setRootViewController(root);
        // A button of a bottom bar.
        button = View::create({500, 718, 44, 44});
        root->view()->addSubview(button);
        // A control filling the window, inserted at index 0 behind everything in root, counts
        // touch-downs that reach the screen.
        auto catcher = std::make_shared<Control>(window->bounds());
        catcher->addTarget(
            "touch", [this](Control&, const Event*) { ++touchedBeneath; }, ControlEventTouchDown);
        root->view()->insertSubviewAtIndex(catcher, 0);
        // Root's load and appear entries are discarded.
        take();
    }
    std::shared_ptr<RecordingController> root;
    ViewPtr button;
    int touchedBeneath = 0;
};

TEST_F(PopoverTest, PopoverAtABottomButtonOpensAboveAndATapOutsideClosesItOnce) {
    auto content = make("content");
    content->setPreferredContentSize({300, 200});
    content->view()->setBackgroundColour(Colour{1, 0, 0, 1});
    auto delegate = std::make_shared<PopoverDelegate>();
    auto popover = PopoverController::create(content);
    popover->setDelegate(delegate);
    // The anchor is 510,728 to 534,752, with up or down allowed. There is little room below, so
    // the popover opens above with its arrow pointing down.
    popover->presentPopoverFromRect(button->bounds().insetBy(10, 10), button,
                                    PopoverArrowDirectionUp | PopoverArrowDirectionDown, true);
    // An animated popover sends didAppear only after 0.25 s.
    EXPECT_EQ(take(), (Strings{"content:load", "content:willAppear"}));
    advance(0.25);
    EXPECT_EQ(take(), (Strings{"content:didAppear"}));
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionDown);
    const gfx::Rect contentFrame =
        content->view()->convertRectToView(content->view()->bounds(), nullptr);
    EXPECT_EQ(contentFrame.size, (gfx::Size{300, 200}));
    // Directly above the anchor (the button inset by 10), less the arrow.
    EXPECT_EQ(contentFrame.maxY(), 728 - PopoverView::kArrowHeight);
    // 522 is the button's centre: 500 + 44 / 2.
    EXPECT_NEAR(contentFrame.midX(), 522, 0.01);

    // Rendering yields a result checked with ok(), and ** reaches the image.
    auto frame = renderToImage(*window);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(pixelAt(**frame, int(contentFrame.midX()), int(contentFrame.midY())),
              (std::array<int, 4>{255, 0, 0, 255}));
    // The arrow points down at the button.
    const auto arrow = pixelAt(**frame, 522, int(contentFrame.maxY()) + 3);
    EXPECT_GT(arrow[1], 200);

    // The window gets shorter: the bar's button moves up, and the popover with it.
    button->setAutoresizingMask(AutoresizingFlexibleTopMargin);
    Screen::main().setSize({1024, 700});
    const gfx::Rect moved = content->view()->convertRectToView(content->view()->bounds(), nullptr);
    EXPECT_EQ(moved.maxY(), 728 - 68 - PopoverView::kArrowHeight);
    Screen::main().setSize({1024, 768});

    // A touch inside goes to the content, not outside handling.
    tapAt(contentFrame.center());
    EXPECT_TRUE(popover->isPopoverVisible());

    tapAt({100, 100});
    // The outside tap closes the popover and is swallowed, so the control beneath sees nothing.
    EXPECT_EQ(touchedBeneath, 0);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->closed, 1);
    EXPECT_EQ(take(), (Strings{"content:willDisappear", "content:didDisappear"}));
    // Once the popover has closed, the next tap reaches the control beneath and nothing new is
    // reported.
    tapAt({100, 100});
    EXPECT_EQ(delegate->closed, 1);
    EXPECT_EQ(touchedBeneath, 1);

    // The owner's own dismissal is not reported; the content's is.
    popover->presentPopoverFromRect(button->bounds(), button, PopoverArrowDirectionAny, false);
    // A dismissal by the popover's owner is not reported to the delegate.
    popover->dismissPopoverAnimated(false);
    EXPECT_EQ(delegate->closed, 1);
    popover->presentPopoverFromRect(button->bounds(), button, PopoverArrowDirectionAny, false);
    // Dismissing from the content closes the popover and is reported, so closed becomes 2.
    content->dismissViewControllerAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->closed, 2);
}

TEST_F(PopoverTest, ANavigationControllerInAPopoverThatDismissesItselfIsReportedClosed) {
    auto palette = make("palette");
    auto nav = NavigationController::create(palette);
    auto delegate = std::make_shared<PopoverDelegate>();
    auto popover = PopoverController::create(nav);
    popover->setDelegate(delegate);
    popover->presentPopoverFromRect(button->bounds().insetBy(10, 10), button,
                                    PopoverArrowDirectionUp | PopoverArrowDirectionDown, false);
    EXPECT_EQ(take(), (Strings{"palette:load", "palette:willAppear", "palette:didAppear"}));
    // The palette's Cancel: its navigation controller dismisses itself.
    palette->navigationController()->dismissViewControllerAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    // The navigation controller's self-dismissal is reported as a close.
    EXPECT_EQ(delegate->closed, 1);
    EXPECT_EQ(take(), (Strings{"palette:willDisappear", "palette:didDisappear"}));
    EXPECT_EQ(nav->view()->superview(), nullptr);
}

TEST_F(PopoverTest, PresentedPopoverHasALifeCycleAndAdaptsOnlyOnPhones) {
    auto content = make("content");
    content->setPreferredContentSize({200, 100});
    auto delegate = std::make_shared<PopoverDelegate>();
    // A popover style with a source view and rect, shown through an ordinary present on root.
    content->setModalPresentationStyle(ModalPresentationStyle::Popover);
    auto& pc = content->popoverPresentationController();
    pc.setSourceView(button);
    pc.setSourceRect(button->bounds());
    pc.setPermittedArrowDirections(PopoverArrowDirectionAny);
    pc.setDelegate(delegate);
    int completions = 0;
    root->presentViewController(content, true, [&] { ++completions; });
    EXPECT_EQ(completions, 0);
    advance(0.25);
    // The completion runs once the 0.25 s animation ends.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(take(), (Strings{"content:load", "content:willAppear", "content:didAppear"}));
    EXPECT_EQ(pc.arrowDirection(), PopoverArrowDirectionDown);
    // Content in a popover gets no top safe-area inset.
    EXPECT_EQ(content->safeAreaInsets().top, 0);

    // An outside tap closes the presented popover through its presentation delegate, without
    // reaching beneath.
    tapAt({50, 50});
    EXPECT_EQ(touchedBeneath, 0);
    EXPECT_EQ(delegate->presentationClosed, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    take();

    // On a phone it shows full screen unless the delegate answers none.
    Screen::main().setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
    root->presentViewController(content, false);
    EXPECT_EQ(pc.arrowDirection(), PopoverArrowDirectionUnknown);
    EXPECT_EQ(content->view()->frame(), window->bounds());
    root->dismissViewControllerAnimated(false);
    // Answering None keeps the popover on the phone, so an arrow is chosen.
    delegate->adapt = ModalPresentationStyle::None;
    root->presentViewController(content, false);
    EXPECT_NE(pc.arrowDirection(), PopoverArrowDirectionUnknown);
    root->dismissViewControllerAnimated(false);
    // Dismissals made from code are not reported, so the count stays at 1.
    EXPECT_EQ(delegate->presentationClosed, 1);
}

// A sheet anchored on the whole screen (a recommendation sheet) has no side
// to open on: it shows over the screen, centred and whole, takes the touches
// inside it, and a tap outside only closes it; the next tap reaches the
// screen again.
TEST_F(PopoverTest, APopoverAnchoredOnTheWholeScreenShowsCentredOverIt) {
    auto content = make("sheet");
    content->setPreferredContentSize({400, 300});
    content->view()->setBackgroundColour(Colour{0, 0, 1, 1});
    int touchedInside = 0;
    // A control filling the content counts touches inside the sheet.
    auto inside = std::make_shared<Control>(gfx::Rect{0, 0, 400, 300});
    inside->addTarget(
        "touch", [&](Control&, const Event*) { ++touchedInside; }, ControlEventTouchDown);
    content->view()->addSubview(inside);
    content->setModalPresentationStyle(ModalPresentationStyle::Popover);
    auto& pc = content->popoverPresentationController();
    // The anchor is all of root's view, which leaves no side to open on.
    pc.setSourceView(root->view());
    pc.setSourceRect(root->view()->bounds());
    pc.setPermittedArrowDirections(PopoverArrowDirectionAny);
    root->presentViewController(content, true);
    advance(0.25);
    // No arrow is chosen, and the content keeps its preferred size centred in the window.
    EXPECT_EQ(pc.arrowDirection(), PopoverArrowDirectionUnknown);
    const gfx::Rect shown = content->view()->convertRectToView(content->view()->bounds(), nullptr);
    EXPECT_EQ(shown.size, (gfx::Size{400, 300}));
    EXPECT_EQ(shown.center(), window->bounds().center());

    auto frame = renderToImage(*window);
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(pixelAt(**frame, int(shown.midX()), int(shown.midY())),
              (std::array<int, 4>{0, 0, 255, 255}));

    // A tap inside reaches the inner control and leaves the sheet shown.
    tapAt(shown.center());
    EXPECT_EQ(touchedInside, 1);
    EXPECT_EQ(root->presentedViewController(), content);
    // A tap outside only closes the sheet; the next tap reaches the screen.
    tapAt({20, 20});
    EXPECT_EQ(touchedBeneath, 0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    tapAt({20, 20});
    EXPECT_EQ(touchedBeneath, 1);
}

// Beside an anchor with little room on every side the content still shrinks
// to fit beside it; with less than half its size it goes over the anchor.
TEST(PopoverPlacementTest, SqueezedBesideTheAnchorOrCentredOverIt) {
    const gfx::Rect area{0, 0, 1000, 800};
    // The anchor is in a 1000 by 800 area: 300 points below, none above, 100 on each side. The
    // 400-high content therefore goes below with an Up arrow, starting at y 500. It is squeezed
    // under 400 but to no less than half, 200.
    const PopoverPlacement beside =
        placePopover({100, 0, 800, 500}, {300, 400}, area, PopoverArrowDirectionAny);
    EXPECT_EQ(beside.arrow, PopoverArrowDirectionUp);
    EXPECT_EQ(beside.frame.minY(), 500);
    EXPECT_LT(beside.contentFrame.height(), 400);
    EXPECT_GE(beside.contentFrame.height(), 200);

    // Neither anchor leaves more than 50 points on any side, under half the content. The popover
    // is centred instead: (1000 - 300) / 2 = 350 and (800 - 400) / 2 = 200, with no arrow, and the
    // content fills its frame from the origin.
    for (const gfx::Rect anchor : {area, gfx::Rect{50, 50, 900, 700}}) {
        const PopoverPlacement over =
            placePopover(anchor, {300, 400}, area, PopoverArrowDirectionAny);
        EXPECT_EQ(over.arrow, PopoverArrowDirectionUnknown);
        EXPECT_EQ(over.frame, (gfx::Rect{350, 200, 300, 400}));
        EXPECT_EQ(over.contentFrame, (gfx::Rect{0, 0, 300, 400}));
    }
    // Larger than the area: it keeps the screen margins.
    const PopoverPlacement large = placePopover(area, {2000, 2000}, area, PopoverArrowDirectionAny);
    EXPECT_TRUE(
        area.insetBy(PopoverView::kScreenMargin, PopoverView::kScreenMargin).contains(large.frame));
}

TEST_F(ViewControllerTest, ResizesAndInsetChangesReachControllersFirst) {
    struct Sizing : ViewController {
        Strings& log;
        explicit Sizing(Strings& l) : log(l) {}
        void viewWillTransitionToSize(gfx::Size size) override {
            // Records the new size along with the window's width at the moment of the call.
            log.push_back("transition " + std::to_string(int(size.width)) + " window " +
                          std::to_string(int(view()->window()->bounds().width())));
        }
        void viewSafeAreaInsetsDidChange() override {
            log.push_back("insets " + std::to_string(int(safeAreaInsets().top)));
        }
        void viewWillLayoutSubviews() override { log.push_back("layout"); }
    };
    auto root = std::make_shared<Sizing>(log);
    window->setRootViewController(root);
    window->layoutIfNeeded();
    take();
    Screen::main().setSize({768, 1024});
    // The window is still 1024 wide when the controller hears of 768, so the controller is told
    // before the window resizes.
    EXPECT_EQ(take().front(), "transition 768 window 1024");
    Screen::main().setSafeAreaInsets({24, 0, 20, 0});
    // An inset change alone calls the inset callback and not layout.
    EXPECT_EQ(take(), (Strings{"insets 24"}));
    window->layoutIfNeeded();
    // Layout runs only when layoutIfNeeded is called.
    EXPECT_EQ(take(), (Strings{"layout"}));
}

TEST_F(PopoverTest, PassThroughViewsKeepTheirTouchesWhileThePopoverIsShown) {
    auto content = make("content");
    content->setPreferredContentSize({300, 200});
    auto delegate = std::make_shared<PopoverDelegate>();
    auto popover = PopoverController::create(content);
    popover->setDelegate(delegate);
    // The bars stay usable while a panel is open.
    auto bar = std::make_shared<Control>(gfx::Rect{0, 0, 1024, 44});
    int barTouches = 0;
    bar->addTarget(
        "bar", [&](Control&, const Event*) { ++barTouches; }, ControlEventTouchUpInside);
    root->view()->addSubview(bar);
    popover->setPassthroughViews({bar});
    EXPECT_EQ(popover->passthroughViews().size(), 1u);
    popover->presentPopoverFromRect(button->bounds(), button, PopoverArrowDirectionAny, false);
    // (500, 20) is inside the pass-through bar: it gets the tap and the popover stays open.
    tapAt({500, 20});
    EXPECT_EQ(barTouches, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->closed, 0);
    // Anywhere else still closes it, reaching nothing.
    tapAt({100, 400});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->closed, 1);
    EXPECT_EQ(touchedBeneath, 0);
    // A pass-through view that has gone is simply forgotten.
    bar->removeFromSuperview();
    bar.reset();
    // The list does not keep the bar alive; once the last owner drops it, the entry is gone.
    EXPECT_TRUE(popover->passthroughViews().empty());
}

// Writes down the older rotation calls it hears.
class Turning : public testing::Recording<ViewController> {
public:
    using Recording::Recording;
    // Records the new orientation, the duration, the width at that moment and the current
    // orientation, all as integers.
    void willRotateToInterfaceOrientation(InterfaceOrientation o, double duration) override {
        calls.push_back("will " + std::to_string(int(o)) + " " + std::to_string(duration) +
                        " width " + std::to_string(int(view()->bounds().width())) + " from " +
                        std::to_string(int(interfaceOrientation())));
    }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation o, double) override {
        calls.push_back("animate " + std::to_string(int(o)) + " width " +
                        std::to_string(int(view()->bounds().width())) + " now " +
                        std::to_string(int(interfaceOrientation())));
        // The marker is set to 1 outside any animation, then to 0 inside the turn's animation, so
        // it fades during the rotation.
        View::performWithoutAnimation([&] { marker->setAlpha(1); });
        marker->setAlpha(0);
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override {
        calls.push_back("did from " + std::to_string(int(from)));
    }
    std::vector<std::string> calls;
    // Each controller has its own marker, which the test adds to shown's view.
    ViewPtr marker = View::create();
};

TEST_F(ViewControllerTest, VisibleControllersHearTheOlderRotationCallsAroundTheTurn) {
    auto shown = std::make_shared<Turning>(log, "shown");
    auto hidden = std::make_shared<Turning>(log, "hidden");
    // hidden is covered by shown in the navigation stack, so it is not visible.
    auto nav = NavigationController::create(hidden);
    window->setRootViewController(nav);
    nav->pushViewController(shown, false);
    auto fixed = std::make_shared<Turning>(log, "fixed");
    // fixed refuses to turn, and being presented over the full screen leaves shown visible beneath
    // it.
    fixed->setShouldAutorotate(false);
    // Over the screen, which stays shown.
    fixed->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    shown->presentViewController(fixed, false);
    shown->view()->addSubview(shown->marker);
    window->layoutIfNeeded();
    EXPECT_EQ(shown->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);

    // The portrait shape turns every visible controller that allows it.
    Screen::main().setSize({768, 1024});
    EXPECT_EQ(shown->interfaceOrientation(), InterfaceOrientation::Portrait);
    ASSERT_EQ(shown->calls.size(), 2u);
    // Will-rotate still sees the old orientation, to compare with the new.
    EXPECT_EQ(shown->calls[0],
              "will 1 " + std::to_string(ViewController::kRotationDuration) + " width 1024 from 4");
    // At will-animate the bounds are already 768 wide and the orientation is already the new one.
    EXPECT_EQ(shown->calls[1], "animate 1 width 768 now 1");
    // Changes made in will-animate move with the turn.
    advance(ViewController::kRotationDuration / 2);
    EXPECT_GT(shown->marker->presentedAlpha(), 0);
    EXPECT_LT(shown->marker->presentedAlpha(), 1);
    // After the full duration, did-rotate reports the old orientation.
    advance(ViewController::kRotationDuration);
    ASSERT_EQ(shown->calls.size(), 3u);
    EXPECT_EQ(shown->calls[2], "did from 4");
    // Only visible controllers that turn hear it.
    EXPECT_TRUE(hidden->calls.empty());
    EXPECT_TRUE(fixed->calls.empty());
    // A size change that keeps the orientation is no turn.
    Screen::main().setSize({700, 1000});
    advance(1);
    EXPECT_EQ(shown->calls.size(), 3u);
    shown->dismissViewControllerAnimated(false);
}

// A screen whose travelling view is a stand-in frame.
class Sharing : public testing::Recording<ViewController>, public SharedViewTransitionParticipant {
public:
    Sharing(Strings& log, std::string name, gfx::Rect shared)
        : Recording(log, std::move(name)), shared_(shared) {}
    // Each call counts the request and returns a fresh view at the shared frame.
    ViewPtr viewForSharedViewTransition() override {
        ++asked;
        return View::create(shared_);
    }
    // Records whether the controller is visible when the transition ends.
    void sharedViewTransitionDidEnd() override { ended.push_back(isVisible()); }
    int asked = 0;
    std::vector<bool> ended;

private:
    gfx::Rect shared_;
};

TEST_F(ViewControllerTest, ASharedViewTransitionCrossFadesAndCarriesAPictureOfTheView) {
    auto main = make("main");
    main->view()->setBackgroundColour(Colour{1, 0, 0, 1});
    auto nav = NavigationController::create(main);
    nav->setNavigationBarHidden(true, false);
    window->setRootViewController(nav);
    auto picker = std::make_shared<Sharing>(log, "picker", gfx::Rect{240, 50, 120, 200});
    picker->view()->setBackgroundColour(Colour{0, 0, 1, 1});
    take();

    nav->pushViewController(picker, true);
    // The participant is asked once, when the push starts.
    EXPECT_EQ(picker->asked, 1);
    // The new screen fades in over the old one, which does not slide.
    EXPECT_EQ(picker->view()->frame(), nav->view()->bounds());
    EXPECT_EQ(main->view()->frame(), nav->view()->bounds());
    // The new view starts almost transparent over the old, which stays in place.
    EXPECT_LT(picker->view()->presentedAlpha(), 0.01);
    // The picture of the shared place lies over both, taken from the old
    // screen.
    auto picture = std::dynamic_pointer_cast<ImageView>(nav->view()->subviews()[2]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame(), (gfx::Rect{240, 50, 120, 200}));
    ASSERT_TRUE(picture->image());
    // The picture shows main's red, so it was taken from the old screen.
    EXPECT_EQ(pixelAt(*picture->image(), 10, 10), (std::array<int, 4>{255, 0, 0, 255}));
    advance(NavigationController::kPushDuration / 2);
    // Half way through, the new view is partly faded in.
    EXPECT_GT(picker->view()->presentedAlpha(), 0.1);
    EXPECT_LT(picker->view()->presentedAlpha(), 0.9);
    EXPECT_TRUE(picker->ended.empty());
    advance(NavigationController::kPushDuration);
    // The end comes once, after the screen has appeared.
    EXPECT_EQ(picker->ended, (std::vector<bool>{true}));
    EXPECT_EQ(picture->superview(), nullptr);
    EXPECT_EQ(main->view()->superview(), nullptr);
    EXPECT_EQ(take(), (Strings{"main:willDisappear", "picker:willAppear", "main:didDisappear",
                               "picker:didAppear"}));

    // Back again: the picker's view leaves with a fading picture.
    nav->popViewControllerAnimated(true);
    // The pop asks for the shared view again.
    EXPECT_EQ(picker->asked, 2);
    advance(NavigationController::kPushDuration + 0.05);
    // At the pop's end the picker is no longer visible, so false is recorded.
    EXPECT_EQ(picker->ended, (std::vector<bool>{true, false}));
    EXPECT_EQ(nav->topViewController(), main);
}

TEST(BarButtonGlyphTest, SymbolItemsShowAGlyphInEachState) {
    // Symbol items have no title, and their view is a Button with a 24 by 24 image.
    for (BarButtonSystemItem item :
         {BarButtonSystemItem::Add, BarButtonSystemItem::Organize, BarButtonSystemItem::Action,
          BarButtonSystemItem::Trash, BarButtonSystemItem::Refresh}) {
        SCOPED_TRACE(int(item));
        auto bar = BarButtonItem::withSystemItem(item);
        EXPECT_TRUE(bar->title().empty());
        auto button = std::dynamic_pointer_cast<Button>(bar->view());
        ASSERT_TRUE(button);
        auto normal = button->imageForState(ControlStateNormal);
        ASSERT_TRUE(normal);
        EXPECT_EQ(normal->size(), (gfx::Size{24, 24}));
        // Something is drawn, in the bar's tint.
        int tinted = 0;
        const gfx::Bitmap& b = normal->bitmap();
        // Counts opaque pixels with a high third channel and a low first channel; more than 15
        // must match.
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                tinted += b.pixel(x, y)[3] > 200 && b.pixel(x, y)[2] > 200 && b.pixel(x, y)[0] < 40;
        EXPECT_GT(tinted, 15);
        // The disabled state has an image of its own.
        EXPECT_NE(button->imageForState(ControlStateDisabled), normal);
        EXPECT_EQ(bar->preferredWidth(), 44);
    }
    // The titled items keep their titles.
    EXPECT_EQ(BarButtonItem::withSystemItem(BarButtonSystemItem::Done)->title(), "Done");
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// A picture drawn red on transparent shows as its shape in the bar's
// colours, state by state.
TEST(BarButtonItemImage, AnImageShowsItsShapeInTheTint) {
    // A 20 by 20 image at scale 1, with a red square from 5 to 15 on transparent.
    auto context = gfx::Context::imageContext({20, 20}, 1);
    context->setFillColor(Colour{1, 0, 0, 1});
    context->fillRect({5, 5, 10, 10});
    auto item = BarButtonItem::withImage(context->makeImage(), BarButtonItemStyle::Plain, {});
    auto button = std::dynamic_pointer_cast<Button>(item->view());
    ASSERT_TRUE(button);
    auto at = [](const gfx::ImagePtr& image, int x, int y) {
        const uint8_t* p = image->bitmap().pixel(x, y);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // (10, 10) lies inside the square, so it shows the normal state's colours.
    const auto normal = at(button->imageForState(ControlStateNormal), 10, 10);
    EXPECT_EQ(normal[0], 0);
    EXPECT_NEAR(normal[1], 122, 1);
    EXPECT_EQ(normal[2], 255);
    // (1, 1) lies outside the square and stays fully transparent.
    EXPECT_EQ(at(button->imageForState(ControlStateNormal), 1, 1)[3], 0) << "outside the shape";
    const auto disabled = at(button->imageForState(ControlStateDisabled), 10, 10);
    // The disabled state's first and third channels are equal.
    EXPECT_NEAR(disabled[0], 153, 1);
    EXPECT_EQ(disabled[0], disabled[2]);
}

} // namespace
} // namespace ui
