// The formulas of the built-in programs, checked pixel by pixel on the
// headless context: each case draws one quad over a small target with
// one-colour textures and compares the result.

#include "GLTestSupport.h"

#include <string>
#include <vector>

namespace {

using gltest::RGBA;

// A texture the case binds: the sampler uniform's name and the single colour gltest::solidTexture
// fills it with. Its place in PixelCase::samplers decides the texture unit, so the first sampler
// is on unit 0 and the second on unit 1.
struct Sampler {
    const char* name;
    RGBA colour;
};

// A uniform set by name. Float uniforms carry one, two or four values, and any other count fails
// the test in setUniform. With isInteger set, values is ignored and integerValue goes through
// glUniform1i, the path the cases use for lockAlpha, blendMode and the other switches.
struct Uniform {
    const char* name;
    std::vector<float> values;
    bool isInteger = false;
    int integerValue = 0;
};

// Builds an integer uniform; the float list stays empty because setUniform never reads it on this
// path.
Uniform integer(const char* name, int value) { return {name, {}, true, value}; }

// A constant vertex attribute: its four components reach the shader through glVertexAttrib4f at
// index. The cases only use indices 2 and 3, which run disables as arrays, so these constants are
// what the program reads.
struct Attribute {
    GLuint index;
    RGBA value;
};

// One draw of one built-in program. label names the case in the failure trace, program is the name
// passed to getShader, and expected is what the centre pixel must hold, within
// gltest::expectNear's tolerance.
struct PixelCase {
    const char* label;
    const char* program;
    std::vector<Sampler> samplers;
    std::vector<Uniform> uniforms;
    std::vector<Attribute> attributes;
    RGBA expected;
};

// What the target holds before the draw; a discarded fragment leaves it.
constexpr RGBA kMarker{0.8f, 0.6f, 0.4f, 0.2f};

// Looks the uniform up by name on the given program and writes it with the glUniform call that
// matches its kind and length. The program must already be in use, since glUniform calls act on
// the current program; run calls use before any of these.
void setUniform(const WDShader& shader, const Uniform& uniform) {
    const GLint location = GLint(shader.locationForUniform(uniform.name));
    const auto& v = uniform.values;
    if (uniform.isInteger) {
        glUniform1i(location, uniform.integerValue);
        return;
    }
    switch (v.size()) {
    case 1:
        glUniform1f(location, v[0]);
        break;
    case 2:
        glUniform2f(location, v[0], v[1]);
        break;
    case 4:
        glUniform4f(location, v[0], v[1], v[2], v[3]);
        break;
    default:
        // FAIL records a fatal failure and returns only from this function, so the draw still goes
        // ahead with this uniform unset.
        FAIL() << "unsupported uniform size";
    }
}

// Fixture on gltest::GLTest, which supplies the tool that run draws with.
class ShaderPixels : public gltest::GLTest {
protected:
    // Draws one case and returns the pixel at (2, 2). The steps keep a fixed order: target made
    // and cleared, program in use, textures made and bound, uniforms and attributes set, then the
    // quad drawn and GL errors checked.
    RGBA run(const PixelCase& c) {
        auto shader = tool->getShader(c.program);
        EXPECT_NE(shader, nullptr) << c.program;
        // No program: the EXPECT above has recorded the failure, and an empty colour goes back
        // without drawing.
        if (!shader) return {};
        // A 4 by 4 target keeps (2, 2) inside the full quad and away from any edge.
        gltest::Target target(*tool, 4, 4);
        EXPECT_TRUE(target.complete());
        // Every case starts from kMarker, so a program that discards its fragment returns kMarker,
        // as the oilPaint and playdohPaint discard cases expect.
        target.clear(kMarker);
        // With source factor one and destination factor zero, blending, where it is on, writes the
        // fragment colour unchanged, so the pixel reflects the program alone and not the marker
        // under it.
        glBlendFunc(GL_ONE, GL_ZERO);
        shader->use();
        // Made first: making a texture binds it on the active unit.
        std::vector<std::shared_ptr<WDTexture>> textures;
        for (const auto& sampler : c.samplers)
            textures.push_back(gltest::solidTexture(sampler.colour));
        // Unit i holds sampler i's texture, and that sampler uniform is set to i.
        for (size_t unit = 0; unit < c.samplers.size(); ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, textures[unit]->textureName());
            glUniform1i(GLint(shader->locationForUniform(c.samplers[unit].name)), GLint(unit));
        }
        glActiveTexture(GL_TEXTURE0);
        for (const auto& uniform : c.uniforms)
            setUniform(*shader, uniform);
        // With arrays 2 and 3 off, the program reads the current constant value at those indices,
        // which the loop below sets; an enabled array would take its place.
        for (GLuint index = 2; index < 4; ++index)
            glDisableVertexAttribArray(index);
        // An attribute that a case does not list keeps whatever constant value the context already
        // holds.
        for (const auto& a : c.attributes)
            glVertexAttrib4f(a.index, a.value[0], a.value[1], a.value[2], a.value[3]);
        gltest::drawFullQuad(*shader, target);
        // glUniform calls whose type does not match the declared uniform show up here as GL
        // errors.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return target.pixel(2, 2);
    }
};

// Attribute 2 carrying the intensity in its first component, with alpha 1. At 0.5 the brush case
// turns an opaque black texel into alpha 0.5, and markerDipBlit turns alpha 0.6 into 0.3.
const Attribute intensity(float value) { return {2, {value, 0, 0, 1}}; }

// Shared colours: kBlueOpaque and kRed are opaque, and kMixed has four distinct channels, so a
// pass-through shows in every component.
const RGBA kBlueOpaque{0, 0, 1, 1};
const RGBA kRed{1, 0, 0, 1};
const RGBA kMixed{0.2f, 0.4f, 0.6f, 0.8f};

// The layer compositing and display programs.
const PixelCase kLayerCases[] = {
    {"blit premultiplies",
     "blit",
     {{"texture", {1, 0, 0, 0.5f}}},
     {{"opacity", {1}}},
     {},
     {0.5f, 0, 0, 0.5f}},
    {"merge norm, opaque top gives the top",
     "merge",
     {{"bottom", kBlueOpaque}, {"top", {0.2f, 0.4f, 0.6f, 1}}},
     {{"bottomOpacity", {1}}, {"topOpacity", {1}}, integer("blendMode", 1852797549)},
     {},
     {0.2f, 0.4f, 0.6f, 1}},
    {"merge norm, transparent top gives the bottom",
     "merge",
     {{"bottom", {0.2f, 0.4f, 0.6f, 0.8f}}, {"top", {1, 0, 0, 0}}},
     {{"bottomOpacity", {1}}, {"topOpacity", {1}}, integer("blendMode", 1852797549)},
     {},
     {0.2f, 0.4f, 0.6f, 0.8f}},
    {"merge mult over opaque",
     "merge",
     {{"bottom", {0.4f, 0.6f, 1, 1}}, {"top", {0.5f, 1, 0.2f, 1}}},
     {{"bottomOpacity", {1}}, {"topOpacity", {1}}, integer("blendMode", 1836412020)},
     {},
     {0.2f, 0.6f, 0.2f, 1}},
    {"compositeWithMask, lock alpha keeps a transparent texel transparent",
     "compositeWithMask",
     {{"texture", {0, 0, 0, 0}}, {"mask", {0, 0, 0, 1}}},
     {{"color", {1, 0, 0, 1}}, integer("lockAlpha", 1)},
     {},
     {1, 0, 0, 0}},
    {"compositeWithMask lays the paint over",
     "compositeWithMask",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.6f}}},
     {{"color", {1, 0, 0, 1}}, integer("lockAlpha", 0)},
     {},
     {0.6f, 0, 0.4f, 1}},
    {"compositeWithEraseMask clears alpha, keeps colour",
     "compositeWithEraseMask",
     {{"texture", kMixed}, {"mask", {0, 0, 0, 1}}},
     {{"alpha", {1}}, integer("lockAlpha", 0)},
     {},
     {0.2f, 0.4f, 0.6f, 0}},
};

// Every brush-media program.
const PixelCase kMediaCases[] = {
    {"brush at intensity 0.5",
     "brush",
     {{"texture", {0, 0, 0, 1}}},
     {},
     {intensity(0.5f)},
     {0, 0, 0, 0.5f}},
    {"markerDipBlit",
     "markerDipBlit",
     {{"texture", {0, 0, 0, 0.6f}}},
     {},
     {intensity(0.5f)},
     {0, 0, 0, 0.3f}},
    {"color, dry",
     "color",
     {{"texture", {0, 0, 0, 0.8f}}, {"texture2", {0, 0, 0, 0.4f}}},
     {{"color", {0.2f, 0.4f, 0.6f, 0.5f}}, {"wet", {0, 0, 0, 0}}},
     {intensity(1)},
     {0.08f, 0.16f, 0.24f, 0.4f}},
    {"color, wet",
     "color",
     {{"texture", {0, 0, 0, 0.8f}}, {"texture2", {0, 0, 0, 0.4f}}},
     {{"color", {0.2f, 0.4f, 0.6f, 0.5f}}, {"wet", {0, 0, 0, 0.5f}}},
     {intensity(1)},
     {0.02f, 0.04f, 0.06f, 0.1f}},
    {"crayon, wet takes the canvas colour",
     "crayon",
     {{"texture", kMixed}, {"texture2", {0, 0, 0, 0.6f}}},
     {{"color", {1, 0, 0, 1}}, {"wet", {0, 0, 0, 0.5f}}, {"size", {4, 4}}},
     {intensity(1)},
     {0.048f, 0.096f, 0.144f, 0.24f}},
    {"crayon, dry takes the paint colour",
     "crayon",
     {{"texture", kMixed}, {"texture2", {0, 0, 0, 0.6f}}},
     {{"color", {1, 0, 0, 1}}, {"wet", {0, 0, 0, 0}}, {"size", {4, 4}}},
     {intensity(1)},
     {0.48f, 0, 0, 0.48f}},
    {"shape",
     "shape",
     {{"texture", {0, 0, 0, 0.8f}}},
     {{"color", {0.2f, 0.4f, 0.6f, 0.5f}}},
     {intensity(1)},
     {0.08f, 0.16f, 0.24f, 0.4f}},
    {"grainPencil",
     "grainPencil",
     {{"texture", kMixed}, {"texture1", {0.2f, 0.4f, 0.6f, 1}}},
     {{"msize", {1, 1}}, {"pos", {0, 0}}, {"angle", {0}}, {"color", {1, 0, 0, 1}}},
     {intensity(1)},
     {0.1f, 0.2f, 0.3f, 0.4f}},
    {"patternPaint",
     "patternPaint",
     {{"texture", {0, 0, 0, 0.4f}}, {"pattern", kMixed}},
     {{"dimension", {4, 4}}},
     {intensity(1)},
     {0.08f, 0.16f, 0.24f, 0.32f}},
    {"dissolveBlit above the threshold",
     "dissolveBlit",
     {{"texture", {0, 0, 0, 0.8f}}},
     {{"color", {1, 0, 0, 1}}},
     {intensity(1)},
     {0, 0, 0, 0.7f}},
    {"dissolveBlit at full coverage",
     "dissolveBlit",
     {{"texture", {0, 0, 0, 1}}},
     {{"color", {1, 0, 0, 1}}},
     {intensity(1)},
     {0, 0, 0, 0.98f}},
    {"dissolveBlit below the threshold",
     "dissolveBlit",
     {{"texture", {0, 0, 0, 0.2f}}},
     {{"color", {1, 0, 0, 1}}},
     {intensity(1)},
     {0, 0, 0, 0}},
    {"dissolveMaskBrush above",
     "dissolveMaskBrush",
     {{"texture", {0, 0, 0, 0.6f}}, {"mask", {0.2f, 0.2f, 0.2f, 1}}},
     {{"color", {1, 0, 0, 1}}},
     {intensity(1)},
     {0, 0, 0, 1}},
    {"dissolveMaskBrush below",
     "dissolveMaskBrush",
     {{"texture", {0, 0, 0, 0.4f}}, {"mask", {0.2f, 0.2f, 0.2f, 1}}},
     {{"color", {1, 0, 0, 1}}},
     {intensity(1)},
     {0, 0, 0, 0}},
    {"scrapBrush takes the layer colour",
     "scrapBrush",
     {{"texture", {0, 0, 0, 0.6f}}, {"layerTexture", kMixed}},
     {},
     {{2, {2, 2, 0, 1}}, {3, {0.5f, 0, 0, 1}}},
     {0.06f, 0.12f, 0.18f, 0.24f}},
    {"colorBlit",
     "colorBlit",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.6f}}},
     {{"opacity", {0.5f}}, {"color", {1, 0, 0, 1}}, integer("lockAlpha", 0)},
     {},
     {0.3f, 0, 0.2f, 0.5f}},
    {"colorMaskBlit inside mask2",
     "colorMaskBlit",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.8f}}, {"mask2", {0, 0, 0, 0.4f}}},
     {{"opacity", {1}},
      {"color", {0.2f, 0.4f, 0.6f, 1}},
      integer("lockAlpha", 0),
      integer("maskAlpha", 1)},
     {},
     {0.064f, 0.128f, 0.192f, 0.32f}},
    {"colorMaskBlit outside mask2",
     "colorMaskBlit",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.8f}}, {"mask2", {0, 0, 0, 0}}},
     {{"opacity", {1}},
      {"color", {0.2f, 0.4f, 0.6f, 1}},
      integer("lockAlpha", 0),
      integer("maskAlpha", 1)},
     {},
     {0, 0, 0, 0}},
    {"compositeColorMask inside mask2",
     "compositeColorMask",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.6f}}, {"mask2", {0, 0, 0, 0.4f}}},
     {{"color", {1, 0, 0, 1}}, integer("lockAlpha", 0), integer("maskAlpha", 1)},
     {},
     {0.24f, 0, 0.76f, 1}},
    {"compositeColorMask outside mask2",
     "compositeColorMask",
     {{"texture", kMixed}, {"mask", {0, 0, 0, 0.6f}}, {"mask2", {0, 0, 0, 0}}},
     {{"color", {1, 0, 0, 1}}, integer("lockAlpha", 0), integer("maskAlpha", 1)},
     {},
     kMixed},
    {"compositeColorMaskEdge mode 19 below the edge",
     "compositeColorMaskEdge",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.6f}}, {"mask2", {0, 0, 0, 0.4f}}},
     {{"color", {1, 0, 0, 1}},
      integer("lockAlpha", 0),
      integer("maskAlpha", 1),
      {"edge", {0.5f}},
      integer("edgeMode", 19)},
     {},
     kBlueOpaque},
    {"compositeColorMaskEdge mode 19 above the edge",
     "compositeColorMaskEdge",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.6f}}, {"mask2", {0, 0, 0, 0.8f}}},
     {{"color", {1, 0, 0, 1}},
      integer("lockAlpha", 0),
      integer("maskAlpha", 1),
      {"edge", {0.5f}},
      integer("edgeMode", 19)},
     {},
     {0.48f, 0, 0.52f, 1}},
    {"compositeColorMaskEdge mode 2 darkens",
     "compositeColorMaskEdge",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.6f}}, {"mask2", {0, 0, 0, 0.4f}}},
     {{"color", {1, 0, 0, 1}},
      integer("lockAlpha", 0),
      integer("maskAlpha", 0),
      {"edge", {0.5f}},
      integer("edgeMode", 2)},
     {},
     {0.48f, 0, 0.4f, 1}},
    {"colorMaskEdgeBlit mode 14",
     "colorMaskEdgeBlit",
     {{"texture", kBlueOpaque}, {"mask", {0, 0, 0, 0.6f}}, {"mask2", {0, 0, 0, 0.6f}}},
     {{"opacity", {1}},
      {"color", {0.2f, 0.4f, 0.6f, 1}},
      integer("lockAlpha", 0),
      integer("maskAlpha", 1),
      {"edge", {0.5f}},
      integer("edgeMode", 14)},
     {},
     {0.1008f, 0.2016f, 0.3024f, 0.504f}},
    {"colorWetMaskBlit inside the active mask",
     "colorWetMaskBlit",
     {{"activeTexture", {0, 0, 0, 0.6f}},
      {"wetTexture", kBlueOpaque},
      {"activeMask", {0, 0, 0, 0.4f}},
      {"wetMask", {0, 0, 0, 0}}},
     {{"opacity", {1}}, {"color", {1, 0, 0, 1}}, integer("lockAlpha", 0), integer("maskAlpha", 1)},
     {},
     {0.24f, 0, 0.76f, 1}},
    {"colorWetMaskBlit outside both masks",
     "colorWetMaskBlit",
     {{"activeTexture", {0, 0, 0, 0.6f}},
      {"wetTexture", kBlueOpaque},
      {"activeMask", {0, 0, 0, 0}},
      {"wetMask", {0, 0, 0, 0}}},
     {{"opacity", {1}}, {"color", {1, 0, 0, 1}}, integer("lockAlpha", 0), integer("maskAlpha", 1)},
     {},
     {0, 0, 0, 0}},
    {"markerWetMaskBlit unites the masks",
     "markerWetMaskBlit",
     {{"activeTexture", {0, 0, 0, 0.6f}},
      {"wetTexture", kBlueOpaque},
      {"activeMask", {0, 0, 0, 0.4f}},
      {"wetMask", {0, 0, 0, 0.6f}}},
     {{"opacity", {1}}, {"color", {1, 0, 0, 1}}, integer("lockAlpha", 0), integer("maskAlpha", 0)},
     {},
     {0.456f, 0, 0.544f, 1}},
    {"colorWetCommit inside the layer mask",
     "colorWetCommit",
     {{"texture", kBlueOpaque}, {"mask", {1, 0, 0, 0.6f}}, {"layerMask", {0, 0, 0, 0.4f}}},
     {integer("lockAlpha", 0)},
     {},
     {0.24f, 0, 0.76f, 1}},
    {"colorWetCommit outside the layer mask",
     "colorWetCommit",
     {{"texture", kMixed}, {"mask", {1, 0, 0, 0.6f}}, {"layerMask", {0, 0, 0, 0}}},
     {integer("lockAlpha", 0)},
     {},
     kMixed},
    {"grain-merge",
     "grain-merge",
     {{"inputImageTexture", {0.4f, 0.2f, 0, 0.8f}},
      {"inputImageTexture1", {0.6f, 0, 0, 1}},
      {"edgeImageTexture", {0, 0, 0, 0.6f}}},
     {},
     {},
     {0.39689f, 0.19845f, 0, 0.96726f}},
    {"smudgeCopy mixes with the smudge buffer",
     "smudgeCopy",
     {{"texture", kMixed}, {"smudge", kRed}, {"mask", {0, 0, 0, 1}}},
     {{"orgPos", {0, 0}},
      {"smSize", {1, 1}},
      integer("firstTap", 0),
      {"pad", {0.1f}},
      {"radius", {0.5f}}},
     {},
     {0.6f, 0.2f, 0.3f, 0.9f}},
    {"smudgeCopy first tap takes the average",
     "smudgeCopy",
     {{"texture", kMixed}, {"smudge", kRed}, {"mask", {0, 0, 0, 1}}},
     {{"orgPos", {0, 0}},
      {"smSize", {1, 1}},
      integer("firstTap", 1),
      {"pad", {0.1f}},
      {"radius", {0.5f}}},
     {},
     kMixed},
    {"smudgeBack",
     "smudgeBack",
     {{"screen", kBlueOpaque}, {"smudge", kMixed}, {"mask", {0, 0, 0, 1}}},
     {{"orgPos", {0, 0}}, {"smSize", {1, 1}}},
     {},
     {0.0884f, 0.1768f, 0.8232f, 0.9116f}},
    {"smudgeCopyWithMask darkens through L*a*b*",
     "smudgeCopyWithMask",
     {{"texture", {0, 0, 0, 1}},
      {"smudge", {1, 1, 1, 1}},
      {"textureMask", {0, 0, 0, 0}},
      {"smudgeMask", {0, 0, 0, 0}}},
     {{"brushColor", {1, 0, 0, 1}},
      {"drop", {0}},
      integer("hasTextureMask", 0),
      integer("hasSmudgeMask", 0)},
     {},
     {0.41446f, 0.41446f, 0.41446f, 1}},
    {"smudgeBackWithMask", "smudgeBackWithMask", {{"smudge", kMixed}}, {}, {}, kMixed},
    {"oilPaint keeps a neutral colour",
     "oilPaint",
     {{"exemplar_atlas", {0.6f, 0.6f, 0.6f, 1}}, {"exemplar_alpha", {0, 0, 0, 1}}},
     {{"color", {50, 0, 0, 1}}, {"averageLuminance", {50}}, {"flow", {0.5f}}},
     {{2, {0.5f, 0.5f, 0.5f, 0}}},
     {0.3f, 0.3f, 0.3f, 0.5f}},
    {"oilPaint discards thin coverage",
     "oilPaint",
     {{"exemplar_atlas", {0.6f, 0.6f, 0.6f, 1}}, {"exemplar_alpha", {0, 0, 0, 0}}},
     {{"color", {50, 0, 0, 1}}, {"averageLuminance", {50}}, {"flow", {0.5f}}},
     {{2, {0.5f, 0.5f, 1, 0}}},
     kMarker},
    {"playdohPaint keeps a neutral colour",
     "playdohPaint",
     {{"exemplar_atlas", {0.6f, 0.6f, 0.6f, 1}},
      {"exemplar_alpha", {1, 1, 1, 1}},
      {"exemplar_mask", {0, 0, 0, 1}}},
     {{"color", {50, 0, 0, 1}}, {"averageLuminance", {50}}, {"flow", {0.5f}}},
     {{2, {0.5f, 0.5f, 1, 0}}},
     {0.6f, 0.6f, 0.6f, 1}},
    {"playdohPaint discards under the mask",
     "playdohPaint",
     {{"exemplar_atlas", {0.6f, 0.6f, 0.6f, 1}},
      {"exemplar_alpha", {1, 1, 1, 1}},
      {"exemplar_mask", {1, 1, 1, 1}}},
     {{"color", {50, 0, 0, 1}}, {"averageLuminance", {50}}, {"flow", {0.5f}}},
     {{2, {0.5f, 0.5f, 1, 0}}},
     kMarker},
    {"oilBrush mode 26 writes alpha only",
     "oilBrush",
     {{"tipTexture", {0, 0, 0, 0.6f}}, {"activeTexture", kMixed}},
     {integer("paintingMode", 26), {"color", {1, 0, 0, 1}}, {"opacitys", {0.5f, 0.5f, 0, 0}}},
     {{2, {2, 2, 0, 1}}},
     {0, 0, 0, 0.3f}},
    {"oilBrush mode 21",
     "oilBrush",
     {{"tipTexture", {0, 0, 0, 0.6f}}, {"activeTexture", kMixed}},
     {integer("paintingMode", 21), {"color", {1, 0, 0, 1}}, {"opacitys", {0.5f, 0.5f, 0, 0}}},
     {{2, {2, 2, 0, 1}}},
     {0.12f, 0.24f, 0.36f, 0.48f}},
    {"oilBrush mode 2",
     "oilBrush",
     {{"tipTexture", {0, 0, 0, 0.6f}}, {"activeTexture", kMixed}, {"smudgeTexture", kRed}},
     {integer("paintingMode", 2), {"color", {1, 0, 0, 1}}, {"opacitys", {0.5f, 0.5f, 0, 0}}},
     {{2, {2, 2, 0, 1}}},
     {0.6f, 0.2f, 0.3f, 0.9f}},
};

TEST_F(ShaderPixels, LayerPrograms) {
    for (const auto& c : kLayerCases) {
        SCOPED_TRACE(c.label);
        gltest::expectNear(run(c), c.expected);
    }
}

TEST_F(ShaderPixels, BrushMediaPrograms) {
    for (const auto& c : kMediaCases) {
        SCOPED_TRACE(c.label);
        gltest::expectNear(run(c), c.expected);
    }
}

} // namespace
