/*
 * Checks how WDShader::parseShaderStr sorts the declarations at the head of a shader source into
 * attribute, sampler and uniform lists, and how shaderValue turns sys::Value numbers and geometry
 * into raw uniform bytes. parse runs the parser into fresh lists for each source, and read copies
 * a returned byte blob back into a typed value so each test can compare it.
 */
#include "engine/ShaderValue.h"
#include "engine/WDShader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Parsed {
    WDShaderPropertyList attributes, samplers, uniforms;
};

// Fresh lists on each call, so one source's declarations never carry into another test's results.
Parsed parse(const std::string& source) {
    Parsed parsed;
    WDShader::parseShaderStr(source, parsed.attributes, parsed.samplers, parsed.uniforms);
    return parsed;
}

TEST(ShaderDeclarationParser, AttributesTakeBindingOrderRoleAndType) {
    const auto parsed = parse("attribute vec4 inPosition;\nattribute vec2 inTexcoord;\n"
                              "attribute float alpha;\nvoid main() {}\n");
    ASSERT_EQ(parsed.attributes.size(), 3u);
    struct Expect {
        const char* name;
        int32_t role;
        int32_t type;
    };
    // The role follows the name: inPosition gets 1, inTexcoord gets 2 and any other name gets 0.
    // Type codes are compared exactly as the parser reports them.
    const Expect expected[] = {{"inPosition", 1, 205}, {"inTexcoord", 2, 203}, {"alpha", 0, 200}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parsed.attributes[i]->name(), expected[i].name);
        EXPECT_EQ(parsed.attributes[i]->specType(), expected[i].role);
        EXPECT_EQ(parsed.attributes[i]->type(), expected[i].type);
    }
}

TEST(ShaderDeclarationParser, UnnamedRolesFollowListPosition) {
    const auto parsed = parse("attribute vec4 a;\nattribute vec4 b;\nattribute vec4 smudgeSpot;\n"
                              "attribute mat4 inTexCoordinate;\nvoid main() {}");
    ASSERT_EQ(parsed.attributes.size(), 4u);
    EXPECT_EQ(parsed.attributes[0]->specType(), 1);
    EXPECT_EQ(parsed.attributes[1]->specType(), 2);
    // smudgeSpot sits third yet gets role 0, and the mat4 inTexCoordinate gets role 2 like
    // inTexcoord.
    EXPECT_EQ(parsed.attributes[2]->specType(), 0);
    EXPECT_EQ(parsed.attributes[3]->specType(), 2);
    EXPECT_EQ(parsed.attributes[3]->type(), 214);
}

TEST(ShaderDeclarationParser, UniformsArraysPrecisionAndSamplers) {
    const auto parsed = parse("precision highp float;\nprecision highp sampler2D;\n"
                              "uniform vec2 endpoints[2];\nuniform lowp vec4 color;\n"
                              "uniform sampler2D texture;\nuniform bool lockAlpha;\n"
                              "uniform mediump mystery value;\nfloat f(float x) { return x; }\n"
                              "uniform float afterBody;\nvoid main() {}");
    // Four, not five: afterBody comes after a function body and is not collected, and the
    // sampler2D uniform goes to the sampler list instead.
    ASSERT_EQ(parsed.uniforms.size(), 4u);
    EXPECT_EQ(parsed.uniforms[0]->name(), "endpoints");
    EXPECT_EQ(parsed.uniforms[0]->type(), 3);
    EXPECT_EQ(parsed.uniforms[1]->name(), "color");
    EXPECT_EQ(parsed.uniforms[1]->type(), 5);
    EXPECT_EQ(parsed.uniforms[2]->name(), "lockAlpha");
    EXPECT_EQ(parsed.uniforms[2]->type(), 1);
    EXPECT_EQ(parsed.uniforms[3]->name(), "value");
    // An unknown type name such as mystery still yields a uniform, with type 0.
    EXPECT_EQ(parsed.uniforms[3]->type(), 0);
    ASSERT_EQ(parsed.samplers.size(), 2u);
    // The precision line for sampler2D also lands in the sampler list, named after the type.
    EXPECT_EQ(parsed.samplers[0]->name(), "sampler2D");
    EXPECT_EQ(parsed.samplers[1]->name(), "texture");
    EXPECT_EQ(parsed.samplers[1]->type(), 100);
    // Parsing assigns no texture unit to a sampler.
    EXPECT_EQ(parsed.samplers[1]->index(), WDShaderProperty::kUnsetIndex);
}

TEST(ShaderDeclarationParser, SourcesWithoutADeclarationHeadAddNothing) {
    // An empty source, one that opens with a brace, and a lone declaration with or without its
    // semicolon all leave every list empty.
    for (const char* source : {"", "{uniform float x;}", "uniform float x;", "uniform float x"}) {
        const auto parsed = parse(source);
        EXPECT_TRUE(parsed.attributes.empty() && parsed.samplers.empty() && parsed.uniforms.empty())
            << source;
    }
}

template <typename T> T read(const sys::Data& data) {
    T value{};
    EXPECT_EQ(data.size(), sizeof(T));
    // The copy runs only on an exact size match, so a wrong-sized blob fails the EXPECT above
    // without being read past its end, and the zero value is returned.
    if (data.size() == sizeof(T)) std::memcpy(&value, data.data(), sizeof(T));
    return value;
}

TEST(ShaderValue, NumbersBecomeUniformBytes) {
    EXPECT_EQ(read<int32_t>(*shaderValue(sys::Value(true))), 1);
    EXPECT_EQ(read<int32_t>(*shaderValue(sys::Value(false))), 0);
    EXPECT_EQ(read<float>(*shaderValue(sys::Value(0.5))), 0.5f);
    EXPECT_EQ(read<float>(*shaderValue(sys::Value(2.25f))), 2.25f);
    EXPECT_EQ(read<int32_t>(*shaderValue(sys::Value(int32_t{-7}))), -7);
    // 0x100000005 keeps only its low 32 bits, giving 5.
    EXPECT_EQ(read<int32_t>(*shaderValue(sys::Value(int64_t{0x100000005}))), 5);

    // A Rect packs origin then size as four floats in 16 bytes: {1, 2, 3, 4}, so floats[0] is x
    // and floats[3] is the height. Points and sizes give two floats, 8 bytes.
    const auto rect = *shaderValue(sys::Value(sys::Rect{{1, 2}, {3, 4}}));
    ASSERT_EQ(rect.size(), 16u);
    float floats[4];
    std::memcpy(floats, rect.data(), 16);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[3], 4.0f);
    EXPECT_EQ(shaderValue(sys::Value(sys::Point{1, 2}))->size(), 8u);
    EXPECT_EQ(shaderValue(sys::Value(sys::Size{1, 2}))->size(), 8u);

    // Unsigned integers, strings and empty values give no data at all.
    EXPECT_FALSE(shaderValue(sys::Value(uint32_t{3})));
    EXPECT_FALSE(shaderValue(sys::Value("text")));
    EXPECT_FALSE(shaderValue(sys::Value()));
}

} // namespace
