/*
 * Shows a document's thumbnail, aspect-fitted on white and resized with the view, titled with the
 * document's name.
 */
#include "legacy/WDPaintingViewer.h"

#include "document/WDDocument.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/ImageView.h"

void WDPaintingViewer::setDocument(const std::shared_ptr<WDDocument>& document) {
    document_ = document;
    if (document_) setTitle(document_->displayName());
    showPainting();
}

void WDPaintingViewer::viewDidLoad() {
    view()->setBackgroundColour(ui::Colour::white());
    imageView_ = std::make_shared<ui::ImageView>(view()->bounds());
    imageView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    view()->addSubview(imageView_);
}

void WDPaintingViewer::viewWillAppear(bool) { showPainting(); }

// Needs both the loaded view and a document, so a document set before loading appears at
// viewWillAppear; a null document leaves the previous image and title.
void WDPaintingViewer::showPainting() {
    if (imageView_ && document_) imageView_->setImage(document_->thumbnail());
}
