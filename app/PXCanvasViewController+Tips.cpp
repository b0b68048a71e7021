// Tips: a short centred message that fades out.

#include "app/PXCanvasViewController.h"

#include "app/PXMessageShower.h"
#include "platform/ui/Label.h"

void PXCanvasViewController::showTip(const std::string& text) {
    lastTip_ = text;
    auto root = view();
    if (!tipLabel) {
        // Made once and kept, transparent between tips, where it was first
        // centred.
        tipLabel = PXMessageShower::makeTipLabel(root->bounds());
        root->addSubview(tipLabel);
    }
    // Made once, the label would lie under whatever the screen put up since
    // (the painting's canvas, a shape being placed, a panel): each tip shows
    // over all of them.
    if (auto host = tipLabel->superview()) host->bringSubviewToFront(tipLabel);
    PXMessageShower::showTextOnLabel(*tipLabel, text);
}

void PXCanvasViewController::showSharedTip(const std::string& text) {
    lastTip_ = text;
    PXMessageShower::Shower().showTip(text);
}
