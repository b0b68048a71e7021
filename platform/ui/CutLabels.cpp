#include "platform/ui/CutLabels.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

void collect(const View& view, std::vector<std::string>& cut) {
    if (view.isHidden() || view.alpha() < 0.01) return;
    // A label of no size is not shown at all; one of any size is.
    if (const auto* label = dynamic_cast<const Label*>(&view);
        label && !label->bounds().isEmpty() && label->isTruncated())
        cut.push_back(label->text());
    for (const auto& sub : view.subviews())
        if (sub) collect(*sub, cut);
}

} // namespace

std::vector<std::string> cutLabelTexts(const View& root) {
    std::vector<std::string> cut;
    collect(root, cut);
    return cut;
}

} // namespace ui
