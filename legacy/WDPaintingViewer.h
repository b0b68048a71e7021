#pragma once

// A painting screen that only shows the painting, fitted to the screen on
// white, under its name: what the browser opens while no painting screen
// is set up for it.

#include "legacy/WDPaintingScreen.h"

namespace ui {
class ImageView;
}

class WDPaintingViewer : public WDPaintingScreen {
public:
    [[nodiscard]] std::shared_ptr<WDDocument> document() const override { return document_; }
    void setDocument(const std::shared_ptr<WDDocument>& document) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showPainting();
    std::shared_ptr<WDDocument> document_;
    std::shared_ptr<ui::ImageView> imageView_;
};
