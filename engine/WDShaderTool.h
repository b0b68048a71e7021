#pragma once

// The process-wide owner of the one GL context on which the painting, the
// canvas, the colour controls and the effect graph draw, and of the
// registry of built-in programs, looked up by name. Made on first request;
// lives as long as the process. Main thread only, with its context current.

#include "engine/ShaderStr.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"
#include "engine/shaders/ShaderSources.h"
#include "platform/gfx/Image.h"
#include "platform/gles/Context.h"
#include "platform/sys/Value.h"

#include <GLES3/gl3.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProgramTableEntry;

class WDShaderTool {
public:
    // The six oil-brush resource images kept in the documents folder
    // "OilPaintRes".
    static constexpr std::array<std::string_view, 6> kOilResourceNames{
        "acrylic", "acrylic_alpha", "grain-pencil", "playdoh", "playdoh_alpha", "playdoh_mask"};

    // Made on the first call: creates the context, builds every program,
    // builds the effect graph and restores the oil-brush images.
    static std::shared_ptr<WDShaderTool> sharedShader();

    // Makes the context unless there is one; a context made and made
    // current gets blending on and dithering, stencil and depth tests off.
    void createContext();
    // The context, made first when there is none; nullptr when none can be
    // made.
    [[nodiscard]] std::shared_ptr<gles::Context> context();
    // Makes the context current when it exists and is not.
    void makeCurrent();

    // Builds the registry from the built-in table and sources, then adds
    // the programs the drawing code needs beyond them (AddedPrograms.h).
    void loadShaders();
    // Builds the registry from a table text and sources. A table that does
    // not parse is logged and leaves the registry as it was.
    void loadShadersFromTable(std::string_view tableText, const ShaderSourceMap& sources);
    // Builds the programs of a table text into the registry beside those it
    // holds, each in place of one of its name; one that does not build is
    // logged as the table's are and leaves none of its name.
    void addShadersFromTable(std::string_view tableText, const ShaderSourceMap& sources);
    // Builds the registry from the resource "Shaders.json" (plain JSON: each
    // program's "vertex" and "fragment" file names, bound "attributes" and
    // "uniforms") and the source files it names. A file that cannot be read
    // or parsed changes nothing; a program that does not build is left out.
    void loadShadersFromFiles();

    [[nodiscard]] std::shared_ptr<WDShader> getShader(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<ShaderStr> getShaderStr(const std::string& name) const;
    // Fills both texts when the name is known; leaves them alone otherwise.
    void getShaderStrings(const std::string& name, std::string& vertex,
                          std::string& fragment) const;
    [[nodiscard]] const std::map<std::string, std::shared_ptr<WDShader>>& shaders() const {
        return shaders_;
    }
    [[nodiscard]] const std::map<std::string, std::shared_ptr<ShaderStr>>& shaderStrs() const {
        return shaderStrs_;
    }

    // The paper grain: the resource image "grain-small-grey.png" as an
    // alpha texture, loaded on first read; nullptr while the image is
    // missing.
    [[nodiscard]] std::shared_ptr<WDTexture> grainTex();
    void setGrainTex(std::shared_ptr<WDTexture> texture) { grainTex_ = std::move(texture); }

    // A new texture of the size, zero-filled without bytes (4 bytes a texel,
    // or 8 half floats with deep colour); it stays bound. Nothing when the
    // size is refused.
    std::optional<GLuint> generateTexture(const uint8_t* bytes, const gfx::Size& size);
    std::optional<GLuint> generateTextureSizeDeepColor(const uint8_t* bytes, const gfx::Size& size,
                                                       bool deepColor);
    // Gives the texture name its storage and parameters as generateTexture
    // does (zero-filled without bytes); false when the size is refused.
    bool defineTexture(GLuint name, const uint8_t* bytes, const gfx::Size& size, bool deepColor);

    // The documents folder.
    [[nodiscard]] std::filesystem::path dirDoc() const;
    // Documents/OilPaintRes after creating it, or nothing.
    std::optional<std::filesystem::path> createOilPaintResDir() const;
    // Whether the folder exists (no name) or holds the plain file
    // "<name>.jpg". A name that is not a plain file name answers false.
    [[nodiscard]] bool isOilResExistWithName(const std::optional<std::string>& name) const;
    // The image of a brush resource name: one of the six oil-brush images
    // from Documents/OilPaintRes, else the resource "<name>.png"; nullptr
    // when absent or unreadable. Grey pictures stay grey (alpha textures).
    [[nodiscard]] gfx::ImagePtr recoverOilImageWithName(const std::string& name) const;

    // Containers shared with the oil-stroke set-up of the painting; they
    // stay empty until someone assigns them.
    [[nodiscard]] const std::optional<sys::Array>& oilStrokeLeftPoints() const {
        return oilStrokeLeftPoints_;
    }
    void setOilStrokeLeftPoints(std::optional<sys::Array> value) {
        oilStrokeLeftPoints_ = std::move(value);
    }
    [[nodiscard]] const std::optional<sys::Array>& oilStrokeSpinePoints() const {
        return oilStrokeSpinePoints_;
    }
    void setOilStrokeSpinePoints(std::optional<sys::Array> value) {
        oilStrokeSpinePoints_ = std::move(value);
    }
    [[nodiscard]] const std::optional<sys::Array>& oilStrokeRightPoints() const {
        return oilStrokeRightPoints_;
    }
    void setOilStrokeRightPoints(std::optional<sys::Array> value) {
        oilStrokeRightPoints_ = std::move(value);
    }
    [[nodiscard]] const std::optional<sys::Array>& oilStrokePointFeatures() const {
        return oilStrokePointFeatures_;
    }
    void setOilStrokePointFeatures(std::optional<sys::Array> value) {
        oilStrokePointFeatures_ = std::move(value);
    }
    [[nodiscard]] const std::optional<sys::Array>& oilLeftStrokes() const {
        return oilLeftStrokes_;
    }
    void setOilLeftStrokes(std::optional<sys::Array> value) { oilLeftStrokes_ = std::move(value); }
    [[nodiscard]] const std::optional<sys::Array>& oilSpineStrokes() const {
        return oilSpineStrokes_;
    }
    void setOilSpineStrokes(std::optional<sys::Array> value) {
        oilSpineStrokes_ = std::move(value);
    }
    [[nodiscard]] const std::optional<sys::Array>& oilRightStrokes() const {
        return oilRightStrokes_;
    }
    void setOilRightStrokes(std::optional<sys::Array> value) {
        oilRightStrokes_ = std::move(value);
    }
    [[nodiscard]] const std::optional<sys::Array>& oilLeftPaths() const { return oilLeftPaths_; }
    void setOilLeftPaths(std::optional<sys::Array> value) { oilLeftPaths_ = std::move(value); }
    [[nodiscard]] const std::optional<sys::Array>& oilSpinePaths() const { return oilSpinePaths_; }
    void setOilSpinePaths(std::optional<sys::Array> value) { oilSpinePaths_ = std::move(value); }
    [[nodiscard]] const std::optional<sys::Array>& oilRightPaths() const { return oilRightPaths_; }
    void setOilRightPaths(std::optional<sys::Array> value) { oilRightPaths_ = std::move(value); }
    [[nodiscard]] const std::optional<sys::Array>& oilFeatures() const { return oilFeatures_; }
    void setOilFeatures(std::optional<sys::Array> value) { oilFeatures_ = std::move(value); }
    [[nodiscard]] const std::optional<sys::Array>& oilSortFeatures() const {
        return oilSortFeatures_;
    }
    void setOilSortFeatures(std::optional<sys::Array> value) {
        oilSortFeatures_ = std::move(value);
    }
    [[nodiscard]] const std::optional<sys::Dictionary>& oilStrokeDict() const {
        return oilStrokeDict_;
    }
    void setOilStrokeDict(std::optional<sys::Dictionary> value) {
        oilStrokeDict_ = std::move(value);
    }

    WDShaderTool(const WDShaderTool&) = delete;
    WDShaderTool& operator=(const WDShaderTool&) = delete;

private:
    WDShaderTool() = default;
    void setUp();
    // Builds each program of the table into the registry (and its texts),
    // logging one that does not build.
    void buildPrograms(const std::vector<ProgramTableEntry>& table, const ShaderSourceMap& sources);
    // Builds the effect graph's catalogue (and its program registry) on the
    // context, once, during set-up.
    void buildEffectGraph();
    // Copies the six oil-brush images from the resources folder
    // "OilPaintRes" into Documents/OilPaintRes where they are missing.
    void restoreOilResources() const;

    std::shared_ptr<gles::Context> context_;
    std::map<std::string, std::shared_ptr<WDShader>> shaders_;
    std::map<std::string, std::shared_ptr<ShaderStr>> shaderStrs_;
    std::shared_ptr<WDTexture> grainTex_;
    std::optional<sys::Array> oilStrokeLeftPoints_, oilStrokeSpinePoints_, oilStrokeRightPoints_,
        oilStrokePointFeatures_, oilLeftStrokes_, oilSpineStrokes_, oilRightStrokes_, oilLeftPaths_,
        oilSpinePaths_, oilRightPaths_, oilFeatures_, oilSortFeatures_;
    std::optional<sys::Dictionary> oilStrokeDict_;
};
