/*
 * Keeps a window sized to the main screen and drives its root controller. A screen observer, added
 * in the constructor and removed in the destructor, calls screenChanged, which sends the older
 * rotation calls around a resize and a relayout of the whole tree. The root view sits beneath the
 * window's other subviews, and it gets appearance calls only while the window is shown. Text focus
 * is held weakly, and keyboard input reaches it only while the view is still inside this window.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// Marks this view and every descendant, recursively, so each one lays out again on its next pass.
void markTreeForLayout(View& view) {
    view.setNeedsLayout();
    for (const ViewPtr& sub : view.subviews())
        markTreeForLayout(*sub);
}

} // namespace

Window::Window(const gfx::Rect& frame) : View(frame) {
    setHidden(true);
    screenObserver_ =
        Screen::main().addObserver([this](const Screen& screen) { screenChanged(screen); });
}

Window::~Window() { Screen::main().removeObserver(screenObserver_); }

std::shared_ptr<Window> Window::create(const gfx::Rect& frame) {
    return std::make_shared<Window>(frame);
}

// The list is held weakly, so a controller released during the turn is neither kept alive nor
// called.
std::vector<std::weak_ptr<ViewController>> Window::rotatingControllers() {
    std::vector<ViewControllerPtr> visible;
    if (root_) root_->collectVisibleControllers(visible);
    std::vector<std::weak_ptr<ViewController>> turning;
    for (const ViewControllerPtr& c : visible)
        if (c->shouldAutorotate()) turning.push_back(c);
    return turning;
}

void Window::screenChanged(const Screen& screen) {
    const InterfaceOrientation from = orientation_;
    const InterfaceOrientation to = screen.interfaceOrientation();
    // A hidden window, or a new size with the same orientation, turns nobody; for example, going
    // from portrait to portrait gives an empty list.
    const bool turned = from != to && !isHidden();
    constexpr double duration = ViewController::kRotationDuration;
    const auto turning =
        turned ? rotatingControllers() : std::vector<std::weak_ptr<ViewController>>{};
    for (const auto& weak : turning)
        if (auto c = weak.lock()) c->willRotateToInterfaceOrientation(to, duration);
    // This is updated only after will-rotate, so interfaceOrientation still reports the old value
    // during that call.
    orientation_ = to;
    const gfx::Size size = screen.bounds().size;
    if (root_ && (size.width != bounds().width() || size.height != bounds().height()))
        root_->viewWillTransitionToSize(size);
    // The interface changed size or kind: everything lays out again, since
    // layouts may read the idiom or the safe area as well as sizes.
    setFrame(screen.bounds());
    markTreeForLayout(*this);
    if (root_) {
        root_->setSafeAreaInsets(screen.safeAreaInsets());
        root_->interfaceChanged();
    }
    if (turning.empty()) return;
    // The completion copies the list because it outlives this call; did-rotate is given the old
    // orientation.
    View::animate(
        duration, 0, AnimationCurve::EaseInOut,
        [&turning, to] {
            for (const auto& weak : turning)
                if (auto c = weak.lock())
                    c->willAnimateRotationToInterfaceOrientation(to, duration);
        },
        [turning, from](bool) {
            for (const auto& weak : turning)
                if (auto c = weak.lock()) c->didRotateFromInterfaceOrientation(from);
        });
}

void Window::setRootViewController(ViewControllerPtr controller) {
    // Setting the current root again does nothing, so it does not disappear and then reappear.
    if (controller == root_) return;
    ViewControllerPtr old = std::move(root_);
    if (old) {
        old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (!root_) return;
    const ViewPtr& view = root_->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Index 0 keeps the root view beneath every other subview of the window.
    insertSubviewAtIndex(view, 0);
    root_->setSafeAreaInsets(Screen::main().safeAreaInsets());
    // While the window is hidden, appearance waits for makeKeyAndVisible, which checks isVisible
    // so that the calls are sent only once.
    if (!isHidden()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::setWindowLevel(double level) {
    level_ = level;
    noteVisualChange();
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
    if (root_ && !root_->isVisible()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() {
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

bool Window::setTextFocus(const ViewPtr& view) {
    if (!view || !view->isDescendantOfView(this)) return false;
    auto* input = dynamic_cast<TextInput*>(view.get());
    if (!input) return false;
    // Focusing the view that already has focus sends no focus calls; otherwise the old view hears
    // false before the new one hears true.
    if (textFocus() == view) return true;
    clearTextFocus();
    focus_ = view;
    input->textFocusChanged(true);
    return true;
}

void Window::clearTextFocus() {
    ViewPtr old = focus_.lock();
    focus_.reset();
    if (auto* input = dynamic_cast<TextInput*>(old.get())) input->textFocusChanged(false);
}

ViewPtr Window::textFocus() const {
    ViewPtr v = focus_.lock();
    // A view taken out of the window loses the focus.
    if (v && !v->isDescendantOfView(this)) return nullptr;
    return v;
}

bool Window::sendText(std::string_view text) {
    ViewPtr v = textFocus();
    auto* input = dynamic_cast<TextInput*>(v.get());
    // Empty text is refused even when a focused input exists.
    if (!input || text.empty()) return false;
    input->insertText(text);
    return true;
}

bool Window::sendEditingKey(EditingKey key) {
    ViewPtr v = textFocus();
    auto* input = dynamic_cast<TextInput*>(v.get());
    if (!input) return false;
    input->editingKey(key);
    return true;
}

} // namespace ui
