#pragma once

// The base of every record except the stroke record: a change index coded
// first under "change-index", one step that applies nothing, and the
// generic visit.

#include "document/WDDocumentChange.h"

#include <string>

class WDSimpleDocumentChange : public WDDocumentChange {
public:
    [[nodiscard]] int64_t changeType() const override { return kOrdinary; }
    [[nodiscard]] int32_t animationSteps(WDPainting&) override { return 1; }
    void beginAnimation(WDPainting&) override {}
    bool applyToPaintingAnimated(WDPainting&, int32_t, int32_t, bool) override { return false; }
    void endAnimation(WDPainting&) override {}
    void accept(WDDocumentChangeVisitor& visitor) override;
    void scale(float) override {}
    [[nodiscard]] int32_t changeIndex() const override { return changeIndex_; }
    void setChangeIndex(int32_t index) override { changeIndex_ = index; }

    // Subclasses call these first, so "change-index" leads their keys.
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

private:
    int32_t changeIndex_ = 0;
};
