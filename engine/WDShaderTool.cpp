#include "engine/WDShaderTool.h"

#include "base/BundleImage.h"
#include "base/ElapsedTime.h"
#include "base/UIDeviceHardware.h"
#include "effects/GPUImageRenderProject.h"
#include "engine/TextureSize.h"
#include "engine/shaders/ProgramTable.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kOilResourceFolder = "OilPaintRes";
constexpr const char* kGrainImageName = "grain-small-grey";

bool isOilResourceName(std::string_view name) {
    return std::find(WDShaderTool::kOilResourceNames.begin(), WDShaderTool::kOilResourceNames.end(),
                     name) != WDShaderTool::kOilResourceNames.end();
}

gfx::ImagePtr decodeImage(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    auto image = gfx::Image::decodeFile(path, 1.0, gfx::GreyDecoding::KeepGrey);
    if (!image) {
        sys::logf("error: cannot read %s: %s", path.c_str(), image.error().description().c_str());
        return nullptr;
    }
    return image.value();
}

} // namespace

std::shared_ptr<WDShaderTool> WDShaderTool::sharedShader() {
    static std::once_flag once;
    static std::shared_ptr<WDShaderTool> instance;
    std::call_once(once, [] {
        instance.reset(new WDShaderTool());
        instance->setUp();
    });
    return instance;
}

void WDShaderTool::setUp() {
    logElapsedTime(0);
    sys::logDebugf("platform: %s", UIDeviceHardware::platform().c_str());
    createContext();
    loadShaders();
    buildEffectGraph();
    restoreOilResources();
    logElapsedTime(1);
}

void WDShaderTool::buildEffectGraph() { GPUImageRenderProject::buildWithContext(context_); }

void WDShaderTool::createContext() {
    if (context_) return;
    auto shared = gles::Context::shared();
    if (!shared) return;
    context_ = shared.value();
    if (!context_->makeCurrent()) return;
    glEnable(GL_BLEND);
    glDisable(GL_DITHER);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
}

std::shared_ptr<gles::Context> WDShaderTool::context() {
    if (!context_) createContext();
    return context_;
}

void WDShaderTool::makeCurrent() {
    if (context_ && !context_->isCurrent()) context_->makeCurrent();
}

void WDShaderTool::loadShaders() {
    loadShadersFromTable(builtInProgramTableText(), builtInShaderSources());
}

void WDShaderTool::loadShadersFromTable(std::string_view tableText,
                                        const ShaderSourceMap& sources) {
    auto table = parseProgramTable(tableText);
    if (!table) {
        sys::logf("Shader Build Fail! Step 0. -- %s", table.error().description().c_str());
        return;
    }
    shaderStrs_.clear();
    std::map<std::string, std::shared_ptr<WDShader>> programs;
    for (const auto& entry : table.value()) {
        const std::string fragmentKey = shaderSourceKey(entry.fragment, ShaderStage::Fragment);
        const std::string vertexKey = shaderSourceKey(entry.vertex, ShaderStage::Vertex);
        auto fragment = sources.find(fragmentKey);
        auto vertex = sources.find(vertexKey);
        if (fragment == sources.end()) sys::logf("Error! %s can not found!", fragmentKey.c_str());
        if (vertex == sources.end()) sys::logf("Error! %s can not found!", vertexKey.c_str());
        const std::string vertexText =
            vertex == sources.end() ? std::string() : compilableShaderText(vertex->second);
        const std::string fragmentText =
            fragment == sources.end() ? std::string() : compilableShaderText(fragment->second);
        shaderStrs_[entry.name] = std::make_shared<ShaderStr>(vertexText, fragmentText);
        auto program = WDShader::createWithVertex(vertexText, fragmentText);
        if (!program) {
            sys::logf("Shader error:%s-%s", fragmentKey.c_str(), vertexKey.c_str());
            continue;
        }
        programs[entry.name] = std::move(program);
    }
    shaders_ = std::move(programs);
}

std::shared_ptr<WDShader> WDShaderTool::getShader(const std::string& name) const {
    auto found = shaders_.find(name);
    return found == shaders_.end() ? nullptr : found->second;
}

std::shared_ptr<ShaderStr> WDShaderTool::getShaderStr(const std::string& name) const {
    auto found = shaderStrs_.find(name);
    return found == shaderStrs_.end() ? nullptr : found->second;
}

void WDShaderTool::getShaderStrings(const std::string& name, std::string& vertex,
                                    std::string& fragment) const {
    if (auto strings = getShaderStr(name)) {
        vertex = strings->vertexStr();
        fragment = strings->fragmentStr();
    }
}

std::shared_ptr<WDTexture> WDShaderTool::grainTex() {
    if (!grainTex_)
        grainTex_ = WDTexture::alphaTextureWithImage(
            bundleImageNamed(kGrainImageName, gfx::GreyDecoding::KeepGrey));
    return grainTex_;
}

std::optional<GLuint> WDShaderTool::generateTexture(const uint8_t* bytes, const gfx::Size& size) {
    return generateTextureSizeDeepColor(bytes, size, false);
}

std::optional<GLuint> WDShaderTool::generateTextureSizeDeepColor(const uint8_t* bytes,
                                                                 const gfx::Size& size,
                                                                 bool deepColor) {
    makeCurrent();
    const auto pixels = checkedTextureSize(size);
    if (!pixels) return std::nullopt;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    std::vector<uint8_t> zeros;
    if (!bytes) {
        zeros.assign(size_t{pixels->width} * pixels->height * (deepColor ? 8 : 4), 0);
        bytes = zeros.data();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Deep colour is half floats; OpenGL ES 3 takes them with a sized format.
    glTexImage2D(GL_TEXTURE_2D, 0, deepColor ? GL_RGBA16F : GL_RGBA,
                 static_cast<GLsizei>(pixels->width), static_cast<GLsizei>(pixels->height), 0,
                 GL_RGBA, deepColor ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, bytes);
    return name;
}

std::filesystem::path WDShaderTool::dirDoc() const { return sys::Paths::documents(); }

std::optional<std::filesystem::path> WDShaderTool::createOilPaintResDir() const {
    const auto path = dirDoc() / kOilResourceFolder;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path, error)) {
        sys::log("create oil directory failed!");
        return std::nullopt;
    }
    sys::logDebug("create oil directory success!");
    return path;
}

bool WDShaderTool::isOilResExistWithName(const std::optional<std::string>& name) const {
    const auto folder = dirDoc() / kOilResourceFolder;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    if (!name) return true;
    if (!sys::Paths::isPlainFileName(*name)) return false;
    const auto file = folder / (*name + ".jpg");
    return std::filesystem::exists(file, error) && !std::filesystem::is_directory(file, error);
}

gfx::ImagePtr WDShaderTool::recoverOilImageWithName(const std::string& name) const {
    if (!sys::Paths::isPlainFileName(name)) return nullptr;
    if (isOilResourceName(name)) {
        if (!isOilResExistWithName(name)) return nullptr;
        return decodeImage(dirDoc() / kOilResourceFolder / (name + ".jpg"));
    }
    return bundleImageNamed(name, gfx::GreyDecoding::KeepGrey);
}

void WDShaderTool::restoreOilResources() const {
    const auto bundled = sys::Paths::resources() / kOilResourceFolder;
    std::error_code error;
    if (!std::filesystem::is_directory(bundled, error)) return;
    if (isOilResExistWithName(std::nullopt) &&
        std::all_of(
            kOilResourceNames.begin(), kOilResourceNames.end(),
            [this](std::string_view name) { return isOilResExistWithName(std::string(name)); }))
        return;
    const auto folder = createOilPaintResDir();
    if (!folder) return;
    for (std::string_view name : kOilResourceNames) {
        const std::string file = std::string(name) + ".jpg";
        if (isOilResExistWithName(std::string(name)) ||
            !std::filesystem::is_regular_file(bundled / file, error))
            continue;
        std::filesystem::copy_file(bundled / file, *folder / file,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) sys::logf("error: cannot restore %s: %s", file.c_str(), error.message().c_str());
    }
}
