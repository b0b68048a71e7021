// The effect project table as the application stores it (same ";" form as
// the program table). Four projects never complete ("contrast_enhance",
// "high_contrast_hold", "hold_gassian_blur", "USM_Sharpen": their first node
// keeps only its last connection of the stream pair (0, 0)) and
// "USM_Sharpen" names a node it lacks; they are kept as they ship.

#include "effects/tables/EffectTables.h"

namespace {

// Written as JSON with ";" wherever JSON puts ",", and the JSON delimiter lets the text hold
// quotes and parentheses. Each top-level key names a project whose members are nodes keyed by
// names local to it: colorInvert_effect's node is called filter_gray. Each node names a program
// and may list uniforms, connections naming other nodes, inputs and outputs. filter_adjusts lists
// the uniforms that one control sets, so closing and opening set all four radius uniforms
// together. The morphology and bilateral projects run one program twice, vertical 0 then 1.
// Closing chains expansion into erosion, and opening chains erosion into expansion.
constexpr std::string_view kEffectProjectTable = R"JSON(
{
    "passthrough_effect": {
        "filter_passthrough": {"program": "passthrough"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "gaussianblur_effect": {
        "filter_horizblur": {"program": "horizGaussianBlur"; "uniforms": [{"blurRadius": [10.0]};]; "connections": [{"filter_verticalblur": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "filter_verticalblur": {"program": "verticalGaussianBlur"; "uniforms": [{"blurRadius": [10.0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [4.0; 24.0; 15.0]; "targets": [{"filter": "filter_horizblur"; "uniform": "blurRadius"}; {"filter": "filter_verticalblur"; "uniform": "blurRadius"};]};];
    };
    "sharpen_effect": {
        "filter_sharpen": {"program": "sharpen"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [0.2; 6.0; 3.0]; "targets": [{"filter": "filter_sharpen"; "uniform": "sharpness"};]};];
    };
    "contrast_effect": {
        "filter_contrast": {"program": "contrast"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.3; 6.0; 3.0]; "targets": [{"filter": "filter_contrast"; "uniform": "contrast"};]};];
    };
    "binarization": {
        "binarization": {"program": "binarization"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [0.0; 1.0; 0.5]; "targets": [{"filter": "binarization"; "uniform": "threshold"};]};];
    };
    "sketch_effect": {
        "filter_sketch": {"program": "sketch"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "waterblack_effect": {
        "filter_gray": {"program": "gray"; "connections": [{"filter_contrast": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "filter_contrast": {"program": "contrast"; "connections": [{"filter_facesmooth": [0; 0; 0]}; {"filter_horizblur": [0; 1; 0]}; {"filter_sketch": [0; 2; 0]};]};
        "filter_facesmooth": {"program": "faceSmooth"; "connections": [{"filter_waterblack": [0; 0; 0]};]};
        "filter_sketch": {"program": "sketch"; "connections": [{"filter_horizblur": [2; 0; 0]};]};
        "filter_horizblur": {"program": "horizGaussianBlur"; "uniforms": [{"blurRadius": [8.0]};]; "connections": [{"filter_verticalblur": [1; 0; 0]}; {"filter_verticalblur": [0; 1; 0]};]};
        "filter_verticalblur": {"program": "verticalGaussianBlur"; "uniforms": [{"blurRadius": [8.0]};]; "connections": [{"filter_waterblack": [1; 0; 1]}; {"filter_facesmooth": [0; 0; 1]};]};
        "filter_waterblack": {"program": "waterblack"; "outputs": [0;]};
    };
    "pixellation_effect": {
        "filter_pixellation": {"program": "pixellation"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [4.0; 32.0; 16.0]; "targets": [{"filter": "filter_pixellation"; "uniform": "numPixel"};]};];
    };
    "gray_effect": {
        "filter_gray": {"program": "gray"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "colorInvert_effect": {
        "filter_gray": {"program": "colorInvert"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "smoothtoon": {
        "horiz_gaussianblur": {"program": "horizGaussianBlur"; "uniforms": [{"blurRadius": [8.0]};]; "connections": [{"vertical_gaussianblur": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "vertical_gaussianblur": {"program": "verticalGaussianBlur"; "uniforms": [{"blurRadius": [8.0]};]; "connections": [{"toon": [0; 0; 0]};]};
        "toon": {"program": "toon"; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 20.0; 20.0]; "targets": [{"filter": "horiz_gaussianblur"; "uniform": "blurRadius"}; {"filter": "vertical_gaussianblur"; "uniform": "blurRadius"};]};];
    };
    "vignette_effect": {
        "filter_vignette": {"program": "vignette"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "relie_effect": {
        "relie_effect": {"program": "relie"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "scrap_blur": {
        "scrap_blur": {"program": "scrapBlur"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "bilateral": {
        "bilateral_horiz": {"program": "bilateral"; "uniforms": [{"vertical": [0]};]; "connections": [{"bilateral_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "bilateral_vertical": {"program": "bilateral"; "uniforms": [{"vertical": [1]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 20.0; 15.0]; "targets": [{"filter": "bilateral_horiz"; "uniform": "radius"}; {"filter": "bilateral_vertical"; "uniform": "radius"};]};];
    };
    "kuwahara": {
        "kuwahara": {"program": "kuwahara"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 20.0; 15.0]; "targets": [{"filter": "kuwahara"; "uniform": "radius"};]};];
    };
    "laplacian": {
        "laplacian": {"program": "laplacian"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "emboss": {
        "emboss": {"program": "emboss"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 20.0; 3.0]; "targets": [{"filter": "emboss"; "uniform": "intensity"};]};];
    };
    "convolution": {
        "convolution": {"program": "convolution"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "cgacolorspace": {
        "cgacolorspace": {"program": "cgacolorspace"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "halftone": {
        "halftone": {"program": "halftone"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [0.002; 0.03; 0.01]; "targets": [{"filter": "halftone"; "uniform": "fractionalWidthOfPixel"};]};];
    };
    "polkadot": {
        "polkaDot": {"program": "polkaDot"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [0.002; 0.03; 0.01]; "targets": [{"filter": "polkaDot"; "uniform": "fractionalWidthOfPixel"};]};];
    };
    "colorSketch_effect": {
        "filter_areaMag": {"program": "areaMag"; "connections": [{"filter_horizblur": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "filter_horizblur": {"program": "horizGaussianBlur"; "uniforms": [{"blurRadius": [3.0]};]; "connections": [{"filter_verticalblur": [0; 0; 0]};]};
        "filter_verticalblur": {"program": "verticalGaussianBlur"; "uniforms": [{"blurRadius": [3.0]};]; "connections": [{"filter_areaColor": [0; 0; 0]};]};
        "filter_areaColor": {"program": "areaColor"; "outputs": [0;]};
        "filter_adjusts": [{"type": 1; "values": [0.8; 0.6; 0.2; 1.0]; "targets": [{"filter": "filter_areaColor"; "uniform": "color"};]};];
    };
    "toon_effect": {
        "filter_toon": {"program": "toon"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "posterize_effect": {
        "filter_posterize": {"program": "posterize"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "swirl_effect": {
        "filter_swirl": {"program": "swirl"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "diffuse_blur": {
        "diffuse_blur": {"program": "diffuseBlur"; "uniforms": [{"distance": [30.0]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "color_balance": {
        "color_balance": {"program": "colorBalance"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "edge_lighten": {
        "edge_lighten": {"program": "edgeLighten"; "uniforms": [{"strength": [3.0]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "contrast_enhance": {
        "passthrough": {"program": "passthrough"; "connections": [{"Luminance": [0; 0; 0]}; {"HighGassianBlurHorz": [0; 0; 0]}; {"contrast_enhance": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "Luminance": {"program": "luminance"; "connections": [{"contrast_enhance": [0; 0; 1]};]};
        "HighGassianBlurHorz": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [5.0]};]; "connections": [{"HighGassianBlurVert": [0; 0; 0]};]};
        "HighGassianBlurVert": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [5.0]};]; "connections": [{"contrast_enhance": [0; 0; 2]};]};
        "contrast_enhance": {"program": "contrastEnhance"; "outputs": [0;]};
    };
    "high_contrast_hold": {
        "passthrough": {"program": "passthrough"; "connections": [{"Luminance": [0; 0; 0]}; {"HighGassianBlurHorz": [0; 0; 0]}; {"contrast_hold": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "Luminance": {"program": "luminance"; "connections": [{"contrast_hold": [0; 0; 1]};]};
        "HighGassianBlurHorz": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [5.0]};]; "connections": [{"HighGassianBlurVert": [0; 0; 0]};]};
        "HighGassianBlurVert": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [5.0]};]; "connections": [{"contrast_hold": [0; 0; 2]};]};
        "contrast_hold": {"program": "contrastHold"; "outputs": [0;]};
    };
    "hold_gassian_blur": {
        "passthrough": {"program": "passthrough"; "connections": [{"HighGassianBlurHorz": [0; 0; 0]}; {"hold_gassian_blur": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "HighGassianBlurHorz": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [8.0]};]; "connections": [{"HighGassianBlurVert": [0; 0; 0]};]};
        "HighGassianBlurVert": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [8.0]};]; "connections": [{"hold_gassian_blur": [0; 0; 1]};]};
        "hold_gassian_blur": {"program": "holdGassianBlur"; "outputs": [0;]};
    };
    "USM_Sharpen": {
        "passthrough": {"program": "passthrough"; "connections": [{"HighGassianBlurHorz": [0; 0; 0]}; {"hold_gassian_blur": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "HighGassianBlurHorz": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [5.0]};]; "connections": [{"HighGassianBlurVert": [0; 0; 0]};]};
        "HighGassianBlurVert": {"program": "highGassianBlur"; "uniforms": [{"blurRadius": [5.0]};]; "connections": [{"USM_Sharpen": [0; 0; 1]};]};
        "USM_Sharpen": {"program": "USMSharpen"; "uniforms": [{"weight": [0.6]};]; "outputs": [0;]};
    };
    "local_binary_pattern": {
        "local_binary_pattern": {"program": "localBinaryPattern"; "inputs": [{"0": [0]};]; "outputs": [0;]};
    };
    "voronoiConsumer": {
        "JFAVoronoi": {"program": "JFAVoronoi"; "connections": [{"voronoiConsumer": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "voronoiConsumer": {"program": "voronoiConsumer"; "outputs": [0;]};
    };
    "erosion": {
        "erosion_horiz": {"program": "erosion"; "uniforms": [{"vertical": [0]};]; "connections": [{"erosion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "erosion_vertical": {"program": "erosion"; "uniforms": [{"vertical": [1]};]; "outputs": [0;]};
    };
    "expansion": {
        "expansion_horiz": {"program": "expansion"; "uniforms": [{"vertical": [0]};]; "connections": [{"expansion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "expansion_vertical": {"program": "expansion"; "uniforms": [{"vertical": [1]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 10.0; 3.0]; "targets": [{"filter": "expansion_horiz"; "uniform": "radius"}; {"filter": "expansion_vertical"; "uniform": "radius"};]};];
    };
    "expansionRGB": {
        "expansion_horiz": {"program": "expansionRGB"; "uniforms": [{"vertical": [0]};]; "connections": [{"expansion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "expansion_vertical": {"program": "expansionRGB"; "uniforms": [{"vertical": [1]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 10.0; 3.0]; "targets": [{"filter": "expansion_horiz"; "uniform": "radius"}; {"filter": "expansion_vertical"; "uniform": "radius"};]};];
    };
    "expansionColor": {
        "expansion_horiz": {"program": "expansionColor"; "uniforms": [{"vertical": [0]};]; "connections": [{"expansion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "expansion_vertical": {"program": "expansionColor"; "uniforms": [{"vertical": [1]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 10.0; 3.0]; "targets": [{"filter": "expansion_horiz"; "uniform": "radius"}; {"filter": "expansion_vertical"; "uniform": "radius"};]};];
    };
    "erosionColor": {
        "erosion_horiz": {"program": "erosionColor"; "uniforms": [{"vertical": [0]};]; "connections": [{"erosion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "erosion_vertical": {"program": "erosionColor"; "uniforms": [{"vertical": [1]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 10.0; 3.0]; "targets": [{"filter": "erosion_horiz"; "uniform": "radius"}; {"filter": "erosion_vertical"; "uniform": "radius"};]};];
    };
    "closing": {
        "expansion_horiz": {"program": "expansion"; "uniforms": [{"vertical": [0]};]; "connections": [{"expansion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "expansion_vertical": {"program": "expansion"; "uniforms": [{"vertical": [1]};]; "connections": [{"erosion_horiz": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "erosion_horiz": {"program": "erosion"; "uniforms": [{"vertical": [0]};]; "connections": [{"erosion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "erosion_vertical": {"program": "erosion"; "uniforms": [{"vertical": [1]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 10.0; 3.0]; "targets": [{"filter": "expansion_horiz"; "uniform": "radius"}; {"filter": "expansion_vertical"; "uniform": "radius"}; {"filter": "erosion_horiz"; "uniform": "radius"}; {"filter": "erosion_vertical"; "uniform": "radius"};]};];
    };
    "opening": {
        "erosion_horiz": {"program": "erosion"; "uniforms": [{"vertical": [0]};]; "connections": [{"erosion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "erosion_vertical": {"program": "erosion"; "uniforms": [{"vertical": [1]};]; "connections": [{"expansion_horiz": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "expansion_horiz": {"program": "expansion"; "uniforms": [{"vertical": [0]};]; "connections": [{"expansion_vertical": [0; 0; 0]};]; "inputs": [{"0": [0]};]};
        "expansion_vertical": {"program": "expansion"; "uniforms": [{"vertical": [1]};]; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 10.0; 3.0]; "targets": [{"filter": "expansion_horiz"; "uniform": "radius"}; {"filter": "expansion_vertical"; "uniform": "radius"}; {"filter": "erosion_horiz"; "uniform": "radius"}; {"filter": "erosion_vertical"; "uniform": "radius"};]};];
    };
    "medianBlur": {
        "medianBlur": {"program": "medianBlur"; "inputs": [{"0": [0]};]; "outputs": [0;]};
        "filter_adjusts": [{"type": 0; "values": [1.0; 10.0; 2.0]; "targets": [{"filter": "medianBlur"; "iteraNum": 1};]};];
    };
}
)JSON";

} // namespace

// The view refers to a string literal, which lives for the whole program, so callers may keep it.
// The text is not checked here.
std::string_view effectProjectTableText() { return kEffectProjectTable; }
