// Fragment sources of the selection outline and the small utilities.

#include "engine/shaders/ShaderSourceFamilies.h"

namespace shader_sources {

namespace {

// Loops bounded by a uniform run to a constant maximum and break, as
// GLSL ES 1.00 requires.
constexpr const char* kMeanBlurSource = R"(
precision mediump float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D maskTexture;
uniform float blurRadius;
uniform float texelWidth;
uniform float texelHeight;

const int kMaxTaps = 257;

void main() {
    vec4 source = texture2D(inputImageTexture, textureCoordinate, 0.0);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kMaxTaps; i++) {
        float r = float(i) - blurRadius;
        if (r > blurRadius) break;
        sum += texture2D(inputImageTexture, textureCoordinate + r * vec2(texelWidth, texelHeight), 0.0);
    }
    vec4 average = sum / (2.0 * blurRadius + 1.0);
    gl_FragColor = mix(source, average, texture2D(maskTexture, textureCoordinate, 0.0).a);
}
)";

} // namespace

void addUtilitySources(ShaderSourceMap& sources) {
    // A filled texel is on the outline when any of its eight neighbours is fully transparent or it
    // lies within 0.002 of the texture border. With reverse, filled texels at the border no longer
    // count, but empty texels at the border do. The outline is drawn as diagonal stripes: where
    // mod(|x - y|, 15) is below 6 it is black and elsewhere white, so 6 of every 15 steps are
    // black. The pattern shifts as time grows.
    addSource(sources, "kAreaBlitFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
varying vec2 varLeft;
varying vec2 varLeftTop;
varying vec2 varTop;
varying vec2 varRightTop;
varying vec2 varRight;
varying vec2 varRightBottom;
varying vec2 varBottom;
varying vec2 varLeftBottom;
uniform sampler2D texture;
uniform vec2 texelSize;
uniform float time;
uniform __bool reverse;

float alphaAt(vec2 p) {
    return texture2D(texture, p, 0.0).a;
}

void main() {
    float centre = alphaAt(varTexcoord);
    __bool nearEmpty = alphaAt(varLeft) == 0.0 || alphaAt(varLeftTop) == 0.0 ||
                       alphaAt(varTop) == 0.0 || alphaAt(varRightTop) == 0.0 ||
                       alphaAt(varRight) == 0.0 || alphaAt(varRightBottom) == 0.0 ||
                       alphaAt(varBottom) == 0.0 || alphaAt(varLeftBottom) == 0.0;
    __bool atTextureEdge = varTexcoord.x < 0.002 || varTexcoord.x > 0.998 ||
                           varTexcoord.y < 0.002 || varTexcoord.y > 0.998;
    float alpha = 0.0;
    if (reverse) {
        if ((centre == 0.0 && atTextureEdge) || (centre > 0.0 && nearEmpty)) alpha = 1.0;
    } else {
        if (centre > 0.0 && (nearEmpty || atTextureEdge)) alpha = 1.0;
    }
    float x = varTexcoord.x / texelSize.x - 9.0 * time;
    float y = -(varTexcoord.y / texelSize.y - 9.0 * time);
    vec4 colour = mod(abs(x - y), 15.0) < 6.0 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(1.0);
    gl_FragColor = colour * alpha;
}
)");

    // Premultiplies the uniform colour; no texture or varying is read.
    addSource(sources, "kFillRectFragmentShader", R"(
precision highp float;
uniform vec4 color;

void main() {
    gl_FragColor = vec4(color.rgb, 1.0) * color.a;
}
)");

    // When varTexcoord spans -1 to 1 across the rectangle, the unit-circle test fills the
    // inscribed ellipse with opaque white and leaves the corners transparent.
    addSource(sources, "kFillEllipseInRectFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;

void main() {
    vec2 p = varTexcoord;
    gl_FragColor = dot(p, p) <= 1.0 ? vec4(1.0) : vec4(0.0);
}
)");

    // Passes on the colour that kSimpleVertexShader takes from a uniform, so one draw has one
    // colour.
    addSource(sources, "kSimpleFragmentShader", R"(
precision highp float;
varying vec4 colorVarying;

void main() {
    gl_FragColor = colorVarying;
}
)");

    // Premultiplies the per-vertex colour delivered by kDrawVertexShader.
    addSource(sources, "kDrawLFragmentShader", R"(
precision highp float;
varying vec4 vcolor;

void main() {
    gl_FragColor = vec4(vcolor.rgb, 1.0) * vcolor.a;
}
)");

    // varTexcoord is the untransformed vertex position, so size is one cell's extent in those
    // units and step is the line width. Every tenth line is stronger, at alpha 0.3 against 0.1.
    // For example, size.x = 8 puts the strong lines at multiples of 80.
    addSource(sources, "kGridFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform vec2 size;
uniform vec2 step;

void main() {
    float x = varTexcoord.x;
    float y = varTexcoord.y;
    if (mod(x, 10.0 * size.x) <= step.x || mod(y, 10.0 * size.y) <= step.y) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 0.3);
    } else if (mod(x, size.x) <= step.x || mod(y, size.y) <= step.y) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 0.1);
    } else {
        gl_FragColor = vec4(0.0);
    }
}
)");

    // Converts HSV to RGB with saturation on x and value on y. h runs over 0..6 and picks the
    // sextant, c = v * s is the chroma, and v - c is added to every channel. For example, hue 0.5
    // with s = 1 and v = 1 gives h = 3, c = 1 and x = 1, which takes the fourth branch and yields
    // cyan (0, 1, 1).
    addSource(sources, "kColorPickerFragmentShader", R"(
precision highp float;
varying vec2 varTexcoord;
uniform float hue;

void main() {
    float s = varTexcoord.x;
    float v = varTexcoord.y;
    float h = mod(hue * 6.0, 6.0);
    float c = v * s;
    float x = c * (1.0 - abs(mod(h, 2.0) - 1.0));
    vec3 k;
    if (h < 1.0) {
        k = vec3(c, x, 0.0);
    } else if (h < 2.0) {
        k = vec3(x, c, 0.0);
    } else if (h < 3.0) {
        k = vec3(0.0, c, x);
    } else if (h < 4.0) {
        k = vec3(0.0, x, c);
    } else if (h < 5.0) {
        k = vec3(x, 0.0, c);
    } else {
        k = vec3(c, 0.0, x);
    }
    gl_FragColor = vec4(k + (v - c), 1.0);
}
)");

    // The arrays are walked with constant bounds; the counts only select.
    // Two stops at one position make a hard edge: exactly on it the later
    // stop holds, never the mix's 0 / 0.
    addSource(sources, "kGradientColorFragmentShader", R"(
precision highp float;
precision highp int;
varying vec2 textureCoordinate;
uniform vec2 endpoints[2];
uniform vec4 colors[4];
uniform float alphas[4];
uniform float colorPositions[4];
uniform float alphaPositions[4];
uniform int colorCount;
uniform int alphaCount;

void main() {
    vec2 start = endpoints[0];
    vec2 end = endpoints[1];
    vec2 axis = end - start;
    float lengthSquared = dot(axis, axis);
    float d = lengthSquared > 0.0 ? dot(axis, textureCoordinate - start) / lengthSquared : 0.0;

    vec4 lastColor = colors[0];
    float lastColorPosition = colorPositions[0];
    float lastAlpha = alphas[0];
    float lastAlphaPosition = alphaPositions[0];
    for (int i = 0; i < 4; i++) {
        if (i == colorCount - 1) {
            lastColor = colors[i];
            lastColorPosition = colorPositions[i];
        }
        if (i == alphaCount - 1) {
            lastAlpha = alphas[i];
            lastAlphaPosition = alphaPositions[i];
        }
    }

    vec4 colour = colors[0];
    if (d < colorPositions[0]) {
        colour = colors[0];
    } else if (d > lastColorPosition) {
        colour = lastColor;
    } else {
        for (int i = 0; i < 3; i++) {
            if (i >= colorCount - 1) break;
            if (d >= colorPositions[i] && d <= colorPositions[i + 1]) {
                float span = colorPositions[i + 1] - colorPositions[i];
                colour = span > 0.0 ? mix(colors[i], colors[i + 1], (d - colorPositions[i]) / span)
                                    : colors[i + 1];
            }
        }
    }

    float alpha = 1.0;
    if (d <= alphaPositions[0]) {
        alpha = alphas[0];
    } else if (d >= lastAlphaPosition) {
        alpha = lastAlpha;
    } else {
        for (int i = 0; i < 3; i++) {
            if (i >= alphaCount - 1) break;
            if (d >= alphaPositions[i] && d <= alphaPositions[i + 1]) {
                float span = alphaPositions[i + 1] - alphaPositions[i];
                alpha = span > 0.0 ? mix(alphas[i], alphas[i + 1], (d - alphaPositions[i]) / span)
                                   : alphas[i + 1];
            }
        }
    }
    gl_FragColor = colour * alpha;
}
)");

    // The mean blur walks r from -blurRadius to +blurRadius along one texel step vector, so each
    // pass blurs in one direction. For example, blurRadius 2 takes five taps and divides by 5.
    // kMaxTaps admits radii up to 128. The mask's alpha sets how much of the average replaces the
    // source texel.
    addSource(sources, "kMeanBlurFragmentShader", kMeanBlurSource);
}

} // namespace shader_sources
