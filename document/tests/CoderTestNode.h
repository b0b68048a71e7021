/*
 * A stored test class with one field of each kind the coder writes, so one object exercises every
 * encode and decode call. encodeWithWDCoder and updateWithWDDecoder use the same keys, and both
 * handle children only when deep is true. registerClass adds a factory under the string
 * className() answers. isEqual compares every field, so one assertion can check a decoded copy
 * against its original.
 */
#pragma once

// A small stored class for the coder tests: one member of every kind the
// models write, and a deep-only list of children.

#include "base/WDColor.h"
#include "document/WDCoder.h"
#include "document/WDCoding.h"
#include "document/WDDecoder.h"
#include "platform/sys/ClassRegistry.h"

#include <memory>
#include <optional>
#include <string>

class CoderTestNode : public sys::Object, public WDCoding {
public:
    int32_t count = 0;
    float weight = 0;
    double precise = 0;
    bool visible = false;
    std::optional<std::string> name;
    std::shared_ptr<WDColor> color;
    gfx::Point origin;
    gfx::Rect frame;
    gfx::Size size;
    gfx::AffineTransform transform;
    std::optional<sys::Data> blob;
    sys::Array children;

    // Registers under the same string className() answers; keep the two equal when renaming
    // either.
    static void registerClass() {
        sys::ClassRegistry::shared().registerClass(
            "CoderTestNode", [] { return std::make_shared<CoderTestNode>(); });
    }

    [[nodiscard]] std::string className() const override { return "CoderTestNode"; }

    void encodeWithWDCoder(WDCoder& coder, bool deep) const override {
        coder.encodeInteger(count, "count");
        coder.encodeFloat(weight, "weight");
        coder.encodeDouble(precise, "precise");
        coder.encodeBoolean(visible, "visible");
        // An absent name is written as nullopt; otherwise a view into name is passed for the
        // length of the call.
        coder.encodeString(name ? std::optional<std::string_view>(*name) : std::nullopt, "name");
        coder.encodeObject(color, "color", deep);
        coder.encodePoint(origin, "origin");
        coder.encodeRect(frame, "frame");
        coder.encodeSize(size, "size");
        coder.encodeTransform(transform, "transform");
        // The blob goes under the key "image" with a PNG media type, and the update reads it back
        // from that key; a null pointer stands for no blob.
        coder.encodeData(blob ? &*blob : nullptr, "image", "image/png");
        // A shallow coding leaves children out entirely.
        if (deep) coder.encodeArray(&children, "children");
    }

    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override {
        count = decoder.decodeIntegerForKey("count");
        weight = decoder.decodeFloatForKey("weight");
        precise = decoder.decodeDoubleForKey("precise");
        visible = decoder.decodeBooleanForKey("visible");
        name = decoder.decodeStringForKey("name");
        color = decoder.decodeObjectForKey("color").objectAs<WDColor>();
        origin = decoder.decodePointForKey("origin");
        frame = decoder.decodeRectForKey("frame");
        size = decoder.decodeSizeForKey("size");
        transform = decoder.decodeTransformForKey("transform");
        blob = decoder.decodeDataForKey("image");
        // A shallow update keeps whatever list the node already has; a deep one falls back to an
        // empty list when the key is missing.
        if (deep) children = decoder.decodeArrayForKeyDefaultTo("children", {});
    }

    [[nodiscard]] bool isEqual(const sys::Object& other) const override {
        // Any other class gives a null pointer here, and so false.
        const auto* node = dynamic_cast<const CoderTestNode*>(&other);
        // color goes through sys::isEqual because == on shared pointers would compare only their
        // addresses.
        return node && node->count == count && node->weight == weight && node->precise == precise &&
               node->visible == visible && node->name == name && sys::isEqual(node->color, color) &&
               node->origin == origin && node->frame == frame && node->size == size &&
               node->transform == transform && node->blob == blob && node->children == children;
    }
};
