#pragma once

// The short-lived badge in the middle of the older painting screen: after an
// undo ("Undo" over the step's name), a redo, or a stylus connecting or
// going. It stays 0.666 s after the last message, then shrinks, fades and
// removes itself.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

class WDActionNameView;

class WDActionNameViewDelegate {
public:
    virtual ~WDActionNameViewDelegate() = default;
    virtual void fadingOutActionNameView(WDActionNameView& view) = 0;
};

class WDActionNameView : public ui::View {
public:
    static constexpr double kShowTime = 0.666;
    static constexpr double kFadeDuration = 0.2;

    explicit WDActionNameView(const gfx::Rect& frame = {});
    static std::shared_ptr<WDActionNameView> create(const gfx::Rect& frame);
    ~WDActionNameView() override;

    void setUndoActionName(const std::string& name);
    void setRedoActionName(const std::string& name);
    void setConnectedDeviceName(const std::string& name);
    void setDisconnectedDeviceName(const std::string& name);
    // Tells the delegate, then shrinks and fades away and leaves its
    // superview.
    void fadeOut();

    [[nodiscard]] const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    [[nodiscard]] std::shared_ptr<WDActionNameViewDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<WDActionNameViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

private:
    void show(const std::string& title, const std::string& message);

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::weak_ptr<WDActionNameViewDelegate> delegate_;
};
