/*
 * Holds the built-in program table as one string and turns it into ProgramTableEntry values. The
 * stored text is JSON except that separators are written ";" and may trail the last element of a
 * list, so parseProgramTable first passes it through normalisedTableText and then parses it with
 * nlohmann without exceptions. Each root member becomes one entry: its key is the program name,
 * its "vertex" and "fragment" strings are required, and its "attributes" and "uniforms" lists are
 * optional and read by stringList. The first malformed member ends the parse with a tableError;
 * otherwise every member comes back as an entry.
 */
#include "engine/shaders/ProgramTable.h"

#include "engine/shaders/TableText.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>

namespace {

// The stored table, which a plain JSON parser would refuse: separators are ";" and several lists
// end with one before "]", as in ["inPosition"; "inTexcoord"; "alpha";]. Program names and source
// names differ in places: "color" uses the "wetColor" fragment, "grain-merge" uses "grainMerge"
// and "patternPaint" uses "patternImageMask". Several programs also share one source, such as
// "areaBlit" and "areaBlitW" with the "areaBlit" fragment, or "fboCopy" with "straightBlit". The
// "attributes" and "uniforms" names are read into each entry but nothing here checks them against
// the sources.
constexpr std::string_view kProgramTable = R"JSON(
{
    "blit": {"vertex": "blit"; "fragment": "blit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "opacity"]};
    "nonPremultipliedBlit": {"vertex": "blit"; "fragment": "nonPremultipliedBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "opacity"]};
    "colorPicker": {"vertex": "blit"; "fragment": "colorPicker";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "hue"]};
    "straightBlit": {"vertex": "blit"; "fragment": "straightBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "drawImage": {"vertex": "brush"; "fragment": "drawImage";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "unPremultipliedBlit": {"vertex": "blit"; "fragment": "unPremultipliedBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "opacity"]};
    "blitWithMask": {"vertex": "blit"; "fragment": "blitWithMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "color"; "lockAlpha"; "opacity"]};
    "compositeWithMask": {"vertex": "blit"; "fragment": "compositeWithMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "color"; "lockAlpha"]};
    "compositeWithTexture": {"vertex": "blit"; "fragment": "compositeWithTexture";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "color"; "lockAlpha"]};
    "compositeWithEraseMask": {"vertex": "blit"; "fragment": "compositeWithEraseMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "alpha"; "lockAlpha"]};
    "blitWithEraseMask": {"vertex": "blit"; "fragment": "blitWithEraseMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "opacity"; "alpha"]};
    "desaturate": {"vertex": "blit"; "fragment": "desaturate";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "invert": {"vertex": "blit"; "fragment": "invert";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "merge": {"vertex": "blit"; "fragment": "merge";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "bottom"; "top"; "bottomOpacity"; "topOpacity"; "blendMode"]};
    "colorBalanceBlit": {"vertex": "blit"; "fragment": "colorBalanceBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "redShift"; "greenShift"; "blueShift"; "opacity"; "premultiply"]};
    "toHueChromaLuma": {"vertex": "blit"; "fragment": "toHueChromaLuma";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "blitFromHueChromaLuma": {"vertex": "blit"; "fragment": "blitFromHueChromaLuma";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "hueShift"; "saturationShift"; "brightnessShift"; "opacity"; "premultiply"]};
    "simple": {"vertex": "simple"; "fragment": "simple";
        "attributes": ["inPosition"];
        "uniforms": ["modelViewProjectionMatrix"; "color"]};
    "brush": {"vertex": "brush"; "fragment": "brush";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "scrapBrush": {"vertex": "scrapBrush"; "fragment": "scrapBrush";
        "attributes": ["inPosition"; "inTexcoord"; "inCenterPosition"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "layerTexture"]};
    "fill": {"vertex": "blit"; "fragment": "fill";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "color"; "lockAlpha"]};
    "draw": {"vertex": "blit"; "fragment": "draw";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "color"]};
    "edge": {"vertex": "blit"; "fragment": "edge";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "inputImageTexture"; "texelStep"; "color"]};
    "color": {"vertex": "brush"; "fragment": "wetColor";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "texture2"; "color"; "wet"]};
    "colorMaskBlit": {"vertex": "blit"; "fragment": "colorMaskBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "mask2"; "opacity"; "color"; "lockAlpha"; "maskAlpha"]};
    "colorMaskEdgeBlit": {"vertex": "blit"; "fragment": "colorMaskEdgeBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "mask2"; "opacity"; "color"; "lockAlpha"; "maskAlpha"; "edge"; "edgeMode"; "maskWet"]};
    "colorBlit": {"vertex": "blit"; "fragment": "colorBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "opacity"; "color"; "lockAlpha"]};
    "colorWetMaskBlit": {"vertex": "blit"; "fragment": "colorWetMaskBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "activeTexture"; "wetTexture"; "activeMask"; "wetMask"; "opacity"; "color"; "lockAlpha"; "maskAlpha"]};
    "colorWetCommit": {"vertex": "blit"; "fragment": "colorWetCommit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "activeMask"; "layerMask"; "opacity"; "color"; "lockAlpha"]};
    "compositeColorMask": {"vertex": "blit"; "fragment": "compositeColorMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "mask2"; "color"; "lockAlpha"; "maskAlpha"]};
    "compositeColorMaskEdge": {"vertex": "blit"; "fragment": "compositeColorMaskEdge";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "mask2"; "color"; "lockAlpha"; "maskAlpha"; "edge"; "edgeMode"; "maskWet"]};
    "compositeWet": {"vertex": "blit"; "fragment": "compositeWet";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"]};
    "grain-merge": {"vertex": "blit"; "fragment": "grainMerge";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "inputImageTexture"; "inputImageTexture1"; "edgeImageTexture"]};
    "markerWetMaskBlit": {"vertex": "blit"; "fragment": "markerWetMaskBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "activeTexture"; "wetTexture"; "activeMask"; "wetMask"; "opacity"; "color"; "lockAlpha"; "maskAlpha"]};
    "blitWithColorMask": {"vertex": "blit"; "fragment": "blitWithColorMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "opacity"; "lockAlpha"]};
    "smudgeBack": {"vertex": "blit"; "fragment": "smudgeBack";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "screen"; "smudge"; "mask"; "orgPos"; "smSize"]};
    "smudgeCopy": {"vertex": "blit"; "fragment": "smudgeCopy";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "smudge"; "mask"; "orgPos"; "smSize"; "absord"; "drop"; "color"; "firstTap"; "pad"; "radius"]};
    "grainPencil": {"vertex": "brush"; "fragment": "grainPencil";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "texture1"; "msize"; "pos"; "angle"; "color"]};
    "patternPaint": {"vertex": "brush"; "fragment": "patternImageMask";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "pattern"; "dimension"]};
    "blitDipWithMask": {"vertex": "blit"; "fragment": "blitDipWithMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "color"; "lockAlpha"; "opacity"]};
    "compositeWithColorMask": {"vertex": "blit"; "fragment": "compositeWithColorMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "lockAlpha"]};
    "oilPaint": {"vertex": "oilPaint"; "fragment": "oilPaint";
        "attributes": ["inPosition"; "inTexcoord"; "alphaFactors";];
        "uniforms": ["modelViewProjectionMatrix"; "exemplar_atlas"; "exemplar_alpha"; "color"; "averageLuminance"; "flow"]};
    "blitWithOilPaint": {"vertex": "blit"; "fragment": "blitWithOilPaint";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "oilTexture"; "opacity"; "color"; "lockAlpha"]};
    "oilPaintCommit": {"vertex": "blit"; "fragment": "oilPaintCommit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "layerTexture"; "actTexture"; "oilTexture"; "color"; "lockAlpha"]};
    "oilPaintCopy": {"vertex": "blit"; "fragment": "oilPaintCopy";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "fboCopy": {"vertex": "copyFBO"; "fragment": "straightBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["texture"]};
    "playdohPaint": {"vertex": "oilPaint"; "fragment": "playdohPaint";
        "attributes": ["inPosition"; "inTexcoord"; "alphaFactors";];
        "uniforms": ["modelViewProjectionMatrix"; "exemplar_atlas"; "exemplar_alpha"; "exemplar_mask"; "color"; "averageLuminance"; "flow"]};
    "shape": {"vertex": "brush"; "fragment": "shape";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "color"; "texture"]};
    "markerDipBlit": {"vertex": "brush"; "fragment": "markerDipBlit";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"]};
    "oilBrush": {"vertex": "oilBrush"; "fragment": "oilBrush";
        "attributes": ["inPosition"; "inTexcoord"; "smudgePosition";];
        "uniforms": ["modelViewProjectionMatrix"; "layerTexture"; "activeTexture"; "smudgeTexture"; "tipTexture"; "paintingMode"; "color"; "opacitys"]};
    "clearTextureWithMask": {"vertex": "brush"; "fragment": "clearTextureWithMask";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"]};
    "copyTextureWithMask": {"vertex": "blit"; "fragment": "copyTextureWithMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"]};
    "compositeTextureWithMask": {"vertex": "blit"; "fragment": "compositeTextureWithMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "dstTexture"; "srcTexture"; "mask"]};
    "dissolveBlit": {"vertex": "brush"; "fragment": "dissolveBlit";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "color"]};
    "dissolveMaskBrush": {"vertex": "xbrush"; "fragment": "dissolveMaskBrush";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "color"]};
    "gradientColor": {"vertex": "gradientColor"; "fragment": "gradientColor";
        "attributes": ["position"];
        "uniforms": ["endpoints"; "colors"; "alphas"; "colorPositions"; "alphaPositions"; "colorCount"; "alphaCount"]};
    "areaBlit": {"vertex": "blitConv"; "fragment": "areaBlit";
        "attributes": ["inPosition"];
        "uniforms": ["modelViewProjectionMatrix"; "convertMatrix"; "view"; "texture"; "texelSize"; "time"; "reverse"]};
    "areaBlitW": {"vertex": "blitConv8"; "fragment": "areaBlit";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texelSize"; "texture"; "time"; "reverse"]};
    "fillRect": {"vertex": "fillRect"; "fragment": "fillRect";
        "attributes": ["inPosition"];
        "uniforms": ["modelViewProjectionMatrix"; "color"]};
    "fillEllipseInRect": {"vertex": "blit"; "fragment": "fillEllipseInRect";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"]};
    "compositeWithIntersectMask": {"vertex": "blit"; "fragment": "compositeWithIntersectMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "mask"; "color"]};
    "blitWithColor": {"vertex": "blit"; "fragment": "blitWithColor";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "color"; "opacity"]};
    "smudgeCopyWithMask": {"vertex": "smudgeWithMask"; "fragment": "smudgeCopyWithMask";
        "attributes": ["inTexPosition"; "inSmudgePosition"];
        "uniforms": ["modelViewProjectionMatrix"; "copyToSmudge"; "texture"; "smudge"; "textureMask"; "smudgeMask"; "brushColor"; "drop"; "hasTextureMask"; "hasSmudgeMask"]};
    "smudgeBackWithMask": {"vertex": "smudgeWithMask"; "fragment": "smudgeBackWithMask";
        "attributes": ["inTexPosition"; "inSmudgePosition"];
        "uniforms": ["modelViewProjectionMatrix"; "copyToSmudge"; "smudge"; "textureMask"; "smudgeMask"; "drop"; "hasTextureMask"; "hasSmudgeMask"]};
    "smudgeBlitWithMask": {"vertex": "blit"; "fragment": "smudgeBlitWithMask";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "layerTexture"; "activeTexture"; "maskTexture"; "blit"; "opacity"]};
    "drawL": {"vertex": "draw"; "fragment": "drawL";
        "attributes": ["inPosition"; "color"];
        "uniforms": ["modelViewProjectionMatrix"]};
    "grid": {"vertex": "grid"; "fragment": "grid";
        "attributes": ["inPosition"];
        "uniforms": ["modelViewProjectionMatrix"; "size"; "step"]};
    "crayon": {"vertex": "crayon"; "fragment": "crayon";
        "attributes": ["inPosition"; "inTexcoord"; "alpha";];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "texture2"; "color"; "wet"; "size"]};
    "fillImage": {"vertex": "blit"; "fragment": "fillImage";
        "attributes": ["inPosition"; "inTexcoord"];
        "uniforms": ["modelViewProjectionMatrix"; "texture"; "color"]};
    "meanBlur": {"vertex": "textureRender"; "fragment": "meanBlur";
        "attributes": ["position"; "inputTextureCoordinate"];
        "uniforms": ["inputImageTexture"; "maskTexture"; "blurRadius"; "texelWidth"; "texelHeight"]};
}
)JSON";

// Every failure of parseProgramTable is built here with the same two leading arguments,
// "ProgramTable" and 1, so table errors differ from one another only in their description text.
sys::Error tableError(std::string description) {
    return sys::Error::make("ProgramTable", 1, std::move(description));
}

// Reads an optional list of strings from entry[member]. An absent member is not an error and
// yields an empty list. A member that is not an array, or any element that is not a string, yields
// nullopt so the caller can report a malformed list. For example ["inPosition", "inTexcoord"]
// gives both names in that order, while ["inPosition", 3] gives nullopt.
std::optional<std::vector<std::string>> stringList(const nlohmann::json& entry,
                                                   const char* member) {
    std::vector<std::string> list;
    auto found = entry.find(member);
    if (found == entry.end()) return list;
    // An array is required when the member is present; a single string such as "uniforms": "color"
    // is refused rather than read as a one-name list.
    if (!found->is_array()) return std::nullopt;
    for (const auto& item : *found) {
        // One bad element rejects the whole list, and the names gathered before it are dropped
        // with it.
        if (!item.is_string()) return std::nullopt;
        list.push_back(item.get<std::string>());
    }
    // Array order is kept, so the names come out in the order the table lists them.
    return list;
}

} // namespace

// The view points at a string literal, so it stays valid for the whole run and a caller may keep
// it.
std::string_view builtInProgramTableText() { return kProgramTable; }

// Parses a table text into one entry per root member, or returns the first error met. Members are
// visited in nlohmann::json's object order, which for its default std::map storage is sorted by
// key, so "areaBlit" comes before "blit" whatever order the text uses. Members other than the four
// read below are ignored. A failure partway through returns no entries at all, not even those
// already read.
sys::Expected<std::vector<ProgramTableEntry>> parseProgramTable(std::string_view text) {
    // normalisedTableText turns the stored separators into ones JSON accepts. Parsing with no
    // callback and exceptions off makes bad text yield a discarded value instead of throwing.
    const auto root = nlohmann::json::parse(normalisedTableText(text), nullptr, false);
    // The parser's position and detail are not kept; every syntax error gives this same message.
    if (root.is_discarded()) return tableError("the program table is not valid JSON");
    // A root that is an array or a scalar parses but cannot name programs, so it is refused here.
    if (!root.is_object()) return tableError("the program table is not an object");
    std::vector<ProgramTableEntry> entries;
    // name is the member key and becomes the program name; it is also put into the error texts
    // below, so a report points at the offending program.
    for (const auto& [name, entry] : root.items()) {
        // A member that is itself a string or a list, for example "blit": "x", is refused before
        // any of its fields is looked at.
        if (!entry.is_object()) return tableError("program \"" + name + "\" is not an object");
        // find returns end() for a missing key, so each iterator is compared with end() before it
        // is dereferenced.
        auto vertex = entry.find("vertex");
        auto fragment = entry.find("fragment");
        // Both source names are required strings; a missing one, or a number such as "fragment":
        // 3, stops the parse with this error.
        if (vertex == entry.end() || !vertex->is_string() || fragment == entry.end() ||
            !fragment->is_string())
            return tableError("program \"" + name + "\" lacks its source names");
        // Both lists are read before either is checked, and a failure in either gives the same
        // message.
        auto attributes = stringList(entry, "attributes");
        auto uniforms = stringList(entry, "uniforms");
        if (!attributes || !uniforms)
            return tableError("program \"" + name + "\" has a malformed name list");
        // Fields follow ProgramTableEntry's declaration order: name, vertex, fragment, attributes,
        // uniforms. The lists are moved out of their optionals, which are not used again.
        entries.push_back({name, vertex->get<std::string>(), fragment->get<std::string>(),
                           std::move(*attributes), std::move(*uniforms)});
    }
    // An empty root object gives an empty vector, not an error.
    return entries;
}
