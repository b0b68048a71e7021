#pragma once

#include "document/WDSimpleDocumentChange.h"

#include <memory>
#include <optional>
#include <string>

// An edit its caller has already made and that has no replayable record:
// counted, journalled and named. The name is never coded.
class WDAnyChange : public WDSimpleDocumentChange {
public:
    static std::shared_ptr<WDAnyChange> anyChange() { return std::make_shared<WDAnyChange>(); }
    static std::shared_ptr<WDAnyChange> anyChangeWithActionName(std::string name);

    [[nodiscard]] std::string className() const override { return "WDAnyChange"; }
    bool applyToPaintingAnimated(WDPainting&, int32_t, int32_t, bool) override { return true; }
    void endAnimation(WDPainting& painting) override;

    // The stored name, else "Any Action".
    [[nodiscard]] std::string actionName() const;
    void setActionName(std::optional<std::string> name) { actionName_ = std::move(name); }

private:
    std::optional<std::string> actionName_;
};
