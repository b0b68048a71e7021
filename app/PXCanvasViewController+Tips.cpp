// Tips: a short message that fades out, centred or beside the popover on
// screen.

#include "app/PXCanvasViewController.h"

#include "app/PXMessageShower.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"

void PXCanvasViewController::showTip(const std::string& text) {
    lastTip_ = text;
    auto root = view();
    if (!tipLabel) {
        // Made once and kept, transparent between tips, where it was first
        // centred.
        tipLabel = PXMessageShower::makeTipLabel(root->bounds());
        tipHome = tipLabel->frame();
        root->addSubview(tipLabel);
    }
    // Made once, the label would lie under whatever the screen put up since
    // (the painting's canvas, a shape being placed, a panel): each tip shows
    // over all of them.
    if (auto host = tipLabel->superview()) host->bringSubviewToFront(tipLabel);
    placeTip();
    PXMessageShower::showTextOnLabel(*tipLabel, text);
}

void PXCanvasViewController::placeTip() {
    if (!tipLabel) return;
    // A popover lies over everything the screen shows, the tip included: a
    // tip it would cover (the chooser a tool button opens as the tip says
    // that the path holds the canvas) goes beside it, where it can be read.
    const auto shown = popoverController ? popoverController->popoverFrame() : std::nullopt;
    const auto root = view();
    if (!shown || !root) {
        tipLabel->setFrame(tipHome);
        return;
    }
    tipLabel->setFrame(PXMessageShower::frameClearOf(
        tipHome, root->convertRectFromView(*shown, nullptr), root->bounds()));
}

void PXCanvasViewController::showSharedTip(const std::string& text) {
    lastTip_ = text;
    PXMessageShower::Shower().showTip(text);
}
