// The six morphology stages: one-dimensional dilations and erosions over
// the samples −radius … radius texels along x, or along y when "vertical"
// is set.

#include "effects/tables/EffectTables.h"
#include "engine/shaders/ShaderSourceFamilies.h"

namespace effect_sources {

namespace {

// The stage around one window walk: "start" sets up before the walk, "visit"
// sees each sample s with its grey value g, "finish" writes the result.
std::string morphologyStage(const char* start, const char* visit, const char* finish) {
    // The text is joined in a fixed order, so each start, visit and finish piece may use u, src,
    // the loop's s and g, and any variable its start piece declares. The loop count is a constant
    // 65 and the radius test ends it early. Radius 3 visits r = −3 … 3, seven samples, and breaks
    // at r = 4. Radius 2.5 visits −2.5 … 2.5, six samples. A radius above 32 stops at r = −radius
    // + 64.
    return std::string(R"(
precision lowp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float radius;
uniform highp float texelWidth;
uniform highp float texelHeight;
uniform __bool vertical;
const highp vec3 W = vec3(0.299, 0.587, 0.114);

void main() {
    highp vec2 u = vertical ? vec2(0.0, texelHeight) : vec2(texelWidth, 0.0);
    highp vec4 src = texture2D(inputImageTexture, textureCoordinate);
)") + start +
           R"(
    for (int i = 0; i <= 64; ++i) {
        highp float r = -radius + float(i);
        if (r > radius) break;
        highp vec4 s = texture2D(inputImageTexture, textureCoordinate + u * r);
        highp float g = dot(s.rgb, W);
)" + visit +
           R"(
    }
)" + finish +
           R"(
}
)";
}

} // namespace

void addMorphologySources(ShaderSourceMap& sources) {
    using shader_sources::addSource;
    // Grey dilation: best starts at 0.0 and rises to the largest weighted grey g in the window.
    // The output is that grey with the centre texel's alpha.
    addSource(sources, "kExpansionFragmentShader",
              morphologyStage("    highp float best = 0.0;", "        best = max(best, g);",
                              "    gl_FragColor = vec4(vec3(best), src.a);"));
    // Takes the maximum per channel, so red, green and blue may each come from a different sample
    // of the window.
    addSource(sources, "kExpansionRGBFragmentShader",
              morphologyStage("    highp vec3 best = vec3(0.0);",
                              "        best = max(best, s.rgb);",
                              "    gl_FragColor = vec4(best, src.a);"));
    // Keeps the whole sample with the highest grey, alpha included. Ties keep the earlier sample,
    // and when no grey exceeds 0.0 the centre texel is written unchanged.
    addSource(sources, "kExpansionColorFragmentShader",
              morphologyStage("    highp float best = 0.0;\n    highp vec4 chosen = src;",
                              "        if (g > best) { best = g; chosen = s; }",
                              "    gl_FragColor = chosen;"));
    // Mirror of the grey dilation: best starts at 1.0 and falls to the smallest grey in the
    // window.
    addSource(sources, "kErosionFragmentShader",
              morphologyStage("    highp float best = 1.0;", "        best = min(best, g);",
                              "    gl_FragColor = vec4(vec3(best), src.a);"));
    addSource(sources, "kErosionRGBFragmentShader",
              morphologyStage("    highp vec3 best = vec3(1.0);",
                              "        best = min(best, s.rgb);",
                              "    gl_FragColor = vec4(best, src.a);"));
    // Keeps the darkest sample whole; when every grey is 1.0 or above, the centre texel is written
    // unchanged.
    addSource(sources, "kErosionColorFragmentShader",
              morphologyStage("    highp float best = 1.0;\n    highp vec4 chosen = src;",
                              "        if (g < best) { best = g; chosen = s; }",
                              "    gl_FragColor = chosen;"));
}

} // namespace effect_sources
