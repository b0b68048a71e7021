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
    PXMessageShower::showTextOnLabel(*tipLabel, text);
}

void PXCanvasViewController::showSharedTip(const std::string& text) {
    lastTip_ = text;
    PXMessageShower::Shower().showTip(text);
}
