#pragma once

// One declaration of a GL program's sources: an attribute, a sampler or a
// uniform, with its GL location once the program is linked.

#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WDShaderProperty {
public:
    // Uniform type codes; attributes use 200 plus the code of the same GLSL
    // type; samplers use kSamplerType.
    enum TypeCode : int32_t {
        kFloat = 0,
        kBool = 1,
        kInt = 2,
        kVec2 = 3,
        kVec3 = 4,
        kVec4 = 5,
        kIVec2 = 6,
        kIVec3 = 7,
        kIVec4 = 8,
        kBVec2 = 9,
        kBVec3 = 10,
        kBVec4 = 11,
        kMat2 = 12,
        kMat3 = 13,
        kMat4 = 14,
    };
    static constexpr int32_t kSamplerType = 100;
    static constexpr int32_t kAttributeTypeBase = 200;
    // The unsigned form of GL's "not found" location.
    static constexpr uint32_t kUnsetIndex = 0xFFFFFFFFu;

    // Roles of an attribute.
    static constexpr int32_t kRoleUnset = -1;
    static constexpr int32_t kRoleOther = 0;
    static constexpr int32_t kRolePosition = 1;
    static constexpr int32_t kRoleTexcoord = 2;

    WDShaderProperty() = default;
    WDShaderProperty(std::string name, int32_t type) : name_(std::move(name)), type_(type) {}

    [[nodiscard]] uint32_t index() const { return index_; }
    void setIndex(uint32_t index) { index_ = index; }
    [[nodiscard]] int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    [[nodiscard]] int32_t specType() const { return specType_; }
    void setSpecType(int32_t specType) { specType_ = specType; }
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const sys::Data& value() const { return value_; }
    void setValue(sys::Data value) { value_ = std::move(value); }

private:
    uint32_t index_ = kUnsetIndex;
    std::string name_;
    int32_t type_ = 0;
    int32_t specType_ = kRoleUnset;
    sys::Data value_;
};

using WDShaderPropertyList = std::vector<std::shared_ptr<WDShaderProperty>>;
