#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <memory>
#include <string_view>
#include <vector>

namespace ui {

// Window levels: a window is shown above those of lower levels.
inline constexpr double WindowLevelNormal = 0;
inline constexpr double WindowLevelStatusBar = 1000;
inline constexpr double WindowLevelAlert = 2000;

// The root of a view tree that the application shows. A window fills the
// screen and follows its size; the key window receives keyboard input.
// The application keeps the windows it shows (makeKeyAndVisible).
class Window : public View {
public:
    explicit Window(const gfx::Rect& frame = Screen::main().bounds());
    ~Window() override;
    static std::shared_ptr<Window> create(const gfx::Rect& frame = Screen::main().bounds());

    [[nodiscard]] double windowLevel() const { return level_; }
    void setWindowLevel(double level);

    // Shows the window in the application and makes it the key window.
    void makeKeyAndVisible();
    void makeKeyWindow();
    [[nodiscard]] bool isKeyWindow() const;
    // Called when the window gains or loses key status.
    virtual void becameKeyWindow() {}
    virtual void resignedKeyWindow() {}

    // The controller whose view fills the window, below anything presented.
    // Its view appears now when the window is shown, else when it is.
    [[nodiscard]] const ViewControllerPtr& rootViewController() const { return root_; }
    void setRootViewController(ViewControllerPtr controller);

    // The orientation the window's interface is laid out for. While the
    // screen turns it stays the old one until the controllers have heard
    // will-rotate, so that they can compare the two.
    [[nodiscard]] InterfaceOrientation interfaceOrientation() const { return orientation_; }

    // Text focus: a view of this window that implements TextInput. A view
    // that is not a TextInput, or not in this window, is refused.
    bool setTextFocus(const ViewPtr& view);
    void clearTextFocus();
    [[nodiscard]] ViewPtr textFocus() const;
    // Keyboard input from the host, handed to the focused view; answers
    // whether a view took it.
    bool sendText(std::string_view text);
    bool sendEditingKey(EditingKey key);

private:
    void screenChanged(const Screen& screen);
    // The visible controllers that turn with the interface.
    [[nodiscard]] std::vector<std::weak_ptr<ViewController>> rotatingControllers();

    double level_ = WindowLevelNormal;
    ViewControllerPtr root_;
    std::weak_ptr<View> focus_;
    Screen::ObserverId screenObserver_ = 0;
    InterfaceOrientation orientation_ = Screen::main().interfaceOrientation();
};

} // namespace ui
