/*
 * Paints a vertical white-to-grey gradient with the swoosh image fitted inside, under a soft layer
 * shadow 1 point down. setPivot moves the view's centre to the pivot through setSharpCenter.
 */
#include "legacy/widgets/WDGradientView.h"

#include "base/ImageAdditions.h"
#include "base/ViewAdditions.h"
#include "platform/gfx/Context.h"
#include "platform/ui/ContentMode.h"

WDGradientView::WDGradientView(const gfx::Rect& frame)
    : ui::View(frame), swoosh_(relevantImageNamed("swoosh.png")) {
    setShadowOffset({0, 1});
    setShadowRadius(2);
    setShadowOpacity(0.25);
}

void WDGradientView::setPivot(gfx::Point pivot) {
    pivot_ = pivot;
    setSharpCenter(*this, pivot);
}

void WDGradientView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.save();
    context.clipToRect(b);
    context.drawLinearGradient(
        gfx::Gradient::evenlySpaced({gfx::Color::white(), gfx::Color::grey(0.9)}),
        {b.midX(), b.minY()}, {b.midX(), b.maxY()}, gfx::GradientExtend::Both);
    if (swoosh_)
        context.drawImage(*swoosh_,
                          ui::contentModeRect(ui::ContentMode::ScaleAspectFit, swoosh_->size(), b));
    context.restore();
}
