#pragma once

// The paging scroll view of the intro: a drag that starts on a button still
// scrolls the pages (and cancels the button's touch).

#include "platform/ui/ScrollView.h"

class PXScrollView : public ui::ScrollView {
public:
    // Content touches may be cancelled, and are not delayed.
    PXScrollView();
    // Keeps the scroll view's own settings for content touches: the frame
    // initialiser has never applied the ones above.
    explicit PXScrollView(const gfx::Rect& frame);

    bool touchesShouldCancelInContentView(ui::View& view) override;
};
