#pragma once

// The bottom tool bar's container.

#include "platform/ui/View.h"

class PXOverTouchView : public ui::View {
public:
    using ui::View::View;
};
