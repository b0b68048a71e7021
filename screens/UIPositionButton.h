#pragma once

// One stop handle of the gradient stop editor: an icon at the far end from
// the bar and an arrow, reaching under half of the icon, that points at the
// bar (direction 0 left, 1 up, 2 right, 3 down). A tap selects it; a
// one-finger drag moves it along the bar within the limits its delegate
// gives. The stop's value lives in the icon: its colour for a colour stop
// (a round icon), its opacity for an opacity stop.

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

class PArrow;
class PIcon;
class UIPositionButton;
namespace ui {
class GestureRecognizer;
}

// What a handle tells the editor it belongs to.
class PositionChangedDelegate {
public:
    virtual ~PositionChangedDelegate() = default;
    // A tap on the handle.
    virtual void positionDidSelected(UIPositionButton& handle) = 0;
    // Before each drag step: the lowest (x) and highest (y) centre
    // coordinate allowed along the bar; (0, 0) sets no limit.
    virtual gfx::Point positionWillChange(UIPositionButton& handle) = 0;
    // After each drag step with the handle; none after a change of a stop's
    // value.
    virtual void positionDidUpdated(UIPositionButton* handle) = 0;
};

class UIPositionButton : public ui::View {
public:
    explicit UIPositionButton(const gfx::Rect& frame);
    // A handle with its icon, arrow and gestures.
    static std::shared_ptr<UIPositionButton> create(const gfx::Rect& frame);

    [[nodiscard]] int32_t direction() const { return direction_; }
    // Places the icon and the arrow for the direction.
    void setDirection(int32_t direction);
    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    [[nodiscard]] bool isColorBtn() const { return isColorBtn_; }
    void setIsColorBtn(bool isColorBtn);
    [[nodiscard]] const std::shared_ptr<PIcon>& icon() const { return icon_; }
    [[nodiscard]] const std::shared_ptr<PArrow>& arrow() const { return arrow_; }
    [[nodiscard]] std::shared_ptr<PositionChangedDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PositionChangedDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Gesture actions.
    void panView(ui::GestureRecognizer& recognizer);
    void tapView(ui::GestureRecognizer& recognizer);

private:
    int32_t direction_ = 3;
    bool selected_ = false;
    bool isColorBtn_ = false;
    std::shared_ptr<PIcon> icon_;
    std::shared_ptr<PArrow> arrow_;
    std::weak_ptr<PositionChangedDelegate> delegate_;
};
