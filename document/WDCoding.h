#pragma once

class WDCoder;
class WDDecoder;

// What every stored class implements. "deep" asks for the heavy parts
// (pixels, sublists) as well; a shallow write carries the scalar state only.
class WDCoding {
public:
    virtual ~WDCoding() = default;

    virtual void encodeWithWDCoder(WDCoder& coder, bool deep) const = 0;
    // Reads the members into an object made with its plain constructor.
    virtual void updateWithWDDecoder(WDDecoder& decoder, bool deep) = 0;
};
