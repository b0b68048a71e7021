#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Screen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// How a presented controller is shown.
enum class ModalPresentationStyle : int {
    // Answered by an adaptive-presentation delegate: keep the style asked for.
    None = -1,
    FullScreen = 0,
    // Over the presenter, which stays shown (alerts).
    OverFullScreen = 5,
    Popover = 7,
};

// Orientation masks: 1 shifted left by the orientation's value.
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1u << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    InterfaceOrientationMaskLandscapeRight = 1u << 3,
    InterfaceOrientationMaskLandscapeLeft = 1u << 4,
    InterfaceOrientationMaskLandscape = (1u << 3) | (1u << 4),
    InterfaceOrientationMaskAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
};

// Owns one screenful (or one panel) of views: makes its view once, on first
// use, and hears when the view is shown, hidden, laid out and resized.
// Controllers are owned by shared_ptr (make them with std::make_shared).
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    using Completion = std::function<void()>;

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, made by loadView then viewDidLoad the first time it is
    // asked for.
    const ViewPtr& view();
    [[nodiscard]] bool isViewLoaded() const { return view_ != nullptr; }
    void setView(ViewPtr view);
    // Makes the root view; the default makes a plain view the size of the
    // screen.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // Sent on every show and hide, will before the transition and did after
    // it.
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // Around each layout of the root view.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Before the interface takes a new size; containers pass it on.
    virtual void viewWillTransitionToSize(gfx::Size size);
    // After the safe-area insets changed; containers pass it on.
    virtual void viewSafeAreaInsetsDidChange();
    // The margins system furniture covers over this controller's view (none
    // in a popover).
    [[nodiscard]] const EdgeInsets& safeAreaInsets() const { return safeArea_; }
    // Set by whatever shows the controller (window, container, presenter).
    void setSafeAreaInsets(const EdgeInsets& insets);

    [[nodiscard]] const std::string& title() const { return title_; }
    virtual void setTitle(std::string title);
    [[nodiscard]] virtual gfx::Size preferredContentSize() const { return preferredContentSize_; }
    virtual void setPreferredContentSize(gfx::Size size) { preferredContentSize_ = size; }
    // Whether a navigation controller lays this view under its bar (the
    // default) or below it.
    [[nodiscard]] bool extendsUnderTopBar() const { return extendsUnderTopBar_; }
    void setExtendsUnderTopBar(bool extends) { extendsUnderTopBar_ = extends; }
    [[nodiscard]] ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalStyle_ = style; }
    [[nodiscard]] bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);

    // Answers kept for whoever asks; nothing turns the desktop window.
    [[nodiscard]] unsigned supportedInterfaceOrientations() const { return orientations_; }
    // The orientation the controller's window is laid out for (the
    // screen's outside a window), as the older screens ask for it: during
    // will-rotate still the old one.
    [[nodiscard]] InterfaceOrientation interfaceOrientation() const;
    // The older rotation calls. When a new screen size turns the interface
    // between portrait and landscape, every visible controller whose
    // shouldAutorotate answers yes hears will-rotate before the views take
    // the new size, will-animate inside the animation of the turn (changes
    // made there animate over `duration`), and did-rotate once the turn has
    // ended. Screens that lay out from the size alone need none of them.
    static constexpr double kRotationDuration = 0.4;
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*orientation*/,
                                                  double /*duration*/) {}
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation /*orientation*/,
                                                           double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}
    void setSupportedInterfaceOrientations(unsigned mask) { orientations_ = mask; }
    [[nodiscard]] bool shouldAutorotate() const { return autorotate_; }
    void setShouldAutorotate(bool on) { autorotate_ = on; }
    [[nodiscard]] bool prefersStatusBarHidden() const { return statusBarHidden_; }
    void setPrefersStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    // A contained controller that decides the status bar's style, or its
    // visibility, in this one's place; none by default.
    [[nodiscard]] virtual ViewControllerPtr childViewControllerForStatusBarStyle() const {
        return nullptr;
    }
    [[nodiscard]] virtual ViewControllerPtr childViewControllerForStatusBarHidden() const {
        return nullptr;
    }

    // What a navigation bar shows while this controller is on top.
    NavigationItem& navigationItem();
    // What a navigation controller's tool bar shows while this controller
    // is on top (when the tool bar is shown).
    [[nodiscard]] virtual std::vector<std::shared_ptr<BarButtonItem>> toolbarItems() const {
        return toolbarItems_;
    }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    // The navigation controller this controller is in, if any.
    [[nodiscard]] std::shared_ptr<NavigationController> navigationController() const;
    [[nodiscard]] ViewControllerPtr parentViewController() const { return parent_.lock(); }

    // Presentation. A contained controller presents from its container.
    // Presenting while a transition runs, while something is already
    // presented, or a controller already shown, is refused (and logged).
    // The completion runs once the transition has finished.
    void presentViewController(const ViewControllerPtr& controller, bool animated,
                               Completion completion = {});
    // Dismisses what this controller presents; otherwise the presented
    // controller this one is (or is inside of); otherwise the popover that
    // shows it.
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    [[nodiscard]] ViewControllerPtr presentedViewController() const { return presented_; }
    [[nodiscard]] ViewControllerPtr presentingViewController() const;
    // Where a popover presentation is anchored (made on first use).
    PopoverPresentationController& popoverPresentationController();
    // Whether any presentation, dismissal or push is animating.
    [[nodiscard]] static bool isTransitionRunning();

    // Appearance calls, for containers and presenters: will now, did at the
    // end; a controller already (dis)appearing ignores a repeat.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    [[nodiscard]] bool isVisible() const { return appearance_ == Appearance::Appeared; }

protected:
    // Contained controllers that appear and disappear with this one.
    [[nodiscard]] virtual std::vector<ViewControllerPtr> appearanceChildren() const { return {}; }
    // Containers adopt their children.
    void adoptChild(const ViewControllerPtr& child);
    static void releaseChild(const ViewControllerPtr& child);
    // Transitions in flight (pushes, presentations), for refusing overlaps.
    static void transitionBegan();
    static void transitionEnded();

private:
    friend class PopoverController;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    struct Presentation;

    // This controller and those it shows, when visible, front last.
    void collectVisibleControllers(std::vector<ViewControllerPtr>& out);
    // The container at the top of this controller's parents.
    [[nodiscard]] ViewControllerPtr presentationRoot();
    void dismissPresented(bool animated, Completion completion, bool tappedOutside);
    void placePresented();
    // The screen changed: presented controllers follow (safe area, popover
    // placement).
    void interfaceChanged();
    [[nodiscard]] ModalPresentationStyle effectiveStyle(const ViewControllerPtr& controller);

    ViewPtr view_;
    bool loading_ = false;
    std::string title_;
    gfx::Size preferredContentSize_;
    bool extendsUnderTopBar_ = true;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
    bool editing_ = false;
    unsigned orientations_ = InterfaceOrientationMaskAll;
    bool autorotate_ = true;
    bool statusBarHidden_ = false;
    EdgeInsets safeArea_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    std::weak_ptr<ViewController> parent_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;

    // Set on the presenter: what it shows.
    ViewControllerPtr presented_;
    // Set on the presented controller: how it is shown.
    std::unique_ptr<Presentation> presentation_;
    std::shared_ptr<PopoverPresentationController> popoverPresentation_;
    // The popover controller showing this controller as its content.
    std::weak_ptr<PopoverController> hostingPopover_;
};

} // namespace ui
