#pragma once

// The check mark the older interface's picture buttons carry in their lower
// right corner while marked.

#include "platform/ui/ImageView.h"

#include <memory>

// Adds the mark (made once) centred 12 points in from the view's right and
// bottom edges, or removes and drops it.
void showCornerCheckMark(ui::View& view, std::shared_ptr<ui::ImageView>& mark, bool marked);
