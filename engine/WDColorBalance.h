#pragma once

// A live colour-balance shift of a layer's display: each channel is
// multiplied by 1 + its shift.

#include "document/WDCoding.h"
#include "platform/sys/Object.h"

#include <memory>

class WDColorBalance : public sys::Object, public WDCoding {
public:
    WDColorBalance() = default;
    // Shifts are the halves of the inputs less their mean: they sum to 0.
    static std::shared_ptr<WDColorBalance> colorBalanceWithRed(float red, float green, float blue);

    [[nodiscard]] std::string className() const override { return "WDColorBalance"; }
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::size_t hash() const override;
    [[nodiscard]] std::string description() const override;
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

    [[nodiscard]] float redShift() const { return redShift_; }
    [[nodiscard]] float greenShift() const { return greenShift_; }
    [[nodiscard]] float blueShift() const { return blueShift_; }

private:
    float redShift_ = 0;
    float greenShift_ = 0;
    float blueShift_ = 0;
};
