/*
 * Shows or hides a check mark image near a view's lower right corner, keeping it in the caller's
 * pointer so the image is loaded once and reused.
 */
#include "legacy/widgets/CornerCheckMark.h"

#include "base/ImageAdditions.h"
#include "base/ViewAdditions.h"

void showCornerCheckMark(ui::View& view, std::shared_ptr<ui::ImageView>& mark, bool marked) {
    if (!marked) {
        if (mark) mark->removeFromSuperview();
        mark = nullptr;
        return;
    }
    if (!mark) mark = std::make_shared<ui::ImageView>(relevantImageNamed("checkmark.png"));
    view.addSubview(mark);
    const gfx::Rect b = view.bounds();
    setSharpCenter(*mark, {b.maxX() - 12, b.maxY() - 12});
}
