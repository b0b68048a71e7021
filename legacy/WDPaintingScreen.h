#pragma once

// The screen the painting browser opens a painting in: a controller that is
// handed the document and set to editing or viewing (its editing state).
// The browser makes it through a factory, so that the painting screen of
// the older interface plugs in without the browser knowing its class.

#include "platform/ui/ViewController.h"

#include <memory>

class WDDocument;

class WDPaintingScreen : public ui::ViewController {
public:
    [[nodiscard]] virtual std::shared_ptr<WDDocument> document() const = 0;
    virtual void setDocument(const std::shared_ptr<WDDocument>& document) = 0;
};
