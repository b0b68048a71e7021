#pragma once

// Writes a painting as a layered Photoshop document (version 1): RGB, 8 bits
// a channel, four channels, every layer with its own four channels, each
// channel PackBits-coded, then the flattened image. Row 0 of the pixels
// (document y = 0, the painting's top edge) is the file's top row.
//
// The writer works from a Source: the layers' pixels and properties, bottom
// layer first, and the painting flattened over white. The painting fills
// one in; tests fill one by hand.

#include "platform/sys/OutputStream.h"
#include "platform/sys/Value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class WDPSDWriter {
public:
    // The four blend modes a layer can have, as four-character codes.
    static constexpr int32_t kBlendNormal = 0x6e6f726d;   // 'norm'
    static constexpr int32_t kBlendMultiply = 0x6d756c74; // 'mult'
    static constexpr int32_t kBlendScreen = 0x7363726e;   // 'scrn'
    static constexpr int32_t kBlendExclude = 0x6578636c;  // 'excl'

    struct Layer {
        // width × height straight-alpha RGBA pixels, row 0 first.
        std::shared_ptr<const sys::Data> pixels;
        double opacity = 1;
        int32_t blendMode = kBlendNormal;
        bool visible = true;
        bool alphaLocked = false;
    };
    struct Source {
        double width = 0;
        double height = 0;
        // Bottom layer first.
        std::vector<Layer> layers;
        // The painting rendered over white: premultiplied RGBA, row 0 first.
        std::shared_ptr<const sys::Data> flattened;
    };
    using ChannelSizes = std::array<uint32_t, 4>;

    explicit WDPSDWriter(Source source);

    // The whole file. Fails with the stream's error, or (domain
    // "WDPSDWriter", code 1) when the source's size is outside 1…30000 or a
    // pixel buffer is shorter than its size says; nothing is written then.
    std::optional<sys::Error> writePSD(sys::OutputStream& stream);

    void writeFileHeader(sys::OutputStream& stream) const;
    void writeColorModeData(sys::OutputStream& stream) const;
    void writeImageResources(sys::OutputStream& stream) const;
    void writeLayerAndMaskInfo(sys::OutputStream& stream) const;
    [[nodiscard]] sys::Data layerInfo() const;
    [[nodiscard]] sys::Data globalLayerMaskInfo() const;
    void writeLayerRecord(const Layer& layer, sys::OutputStream& stream,
                          const ChannelSizes& channelSizes) const;
    // A layer's four channels (red, green, blue, transparency); answers
    // their lengths.
    ChannelSizes writeChannelImageData(std::span<const uint8_t> pixels,
                                       sys::OutputStream& stream) const;
    // One channel: its compression, each row's code length, then the rows'
    // codes, never padded (a pad byte would be read as the header of one
    // more run, which readers refuse). Answers the bytes written.
    uint32_t writeChannel(std::span<const uint8_t> plane, int width, int height,
                          sys::OutputStream& stream) const;
    // The flattened image: straight alpha, all four channels' rows.
    void writeImageData(std::span<const uint8_t> premultiplied, sys::OutputStream& stream) const;

    // PackBits code of one row into `code` (room for 2 × the row); answers
    // its length.
    static uint16_t packBitsRow(std::span<const uint8_t> row, uint8_t* code);
    // The file's four-byte blend key for a layer's blend mode; a mode
    // outside the four is written as normal, as it is displayed.
    static std::array<char, 4> blendKey(int32_t blendMode);

    // Checks bytes as a file written above; throws sys::Exception "Invalid
    // PSD" with the reason of the first problem. Never reads past the end.
    static void validatePSD(std::span<const uint8_t> bytes);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    [[nodiscard]] std::optional<sys::Error> checkSource() const;

    Source source_;
    int width_;
    int height_;
};
