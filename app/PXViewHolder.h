#pragma once

// A group of views that fade and hide together: setting alpha or hidden on
// the group sets it on every member.

#include <memory>
#include <vector>

namespace ui {
class View;
}

class PXViewHolder {
public:
    void addView(const std::shared_ptr<ui::View>& view);
    void removeView(const std::shared_ptr<ui::View>& view);
    [[nodiscard]] bool containsView(const std::shared_ptr<ui::View>& view) const;
    [[nodiscard]] const std::vector<std::shared_ptr<ui::View>>& views() const { return views_; }

    [[nodiscard]] double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    [[nodiscard]] bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);

private:
    std::vector<std::shared_ptr<ui::View>> views_;
    double alpha_ = 1;
    bool hidden_ = false;
};
