/*
 * Owns the process-wide shader set: the first call to sharedShader makes the shared GLES context
 * current, builds every program from the built-in table and then from the added one, builds the
 * effect graph, and copies the bundled oil-paint images into the documents folder, in that order,
 * since programs and graph need the current context. Programs live in shaders_ and their source
 * texts in shaderStrs_, both keyed by table name. It also creates RGBA textures, caches the grain
 * texture and finds oil images in the documents copy or the bundle.
 */
#include "engine/WDShaderTool.h"

#include "base/BundleImage.h"
#include "base/ElapsedTime.h"
#include "base/PXData.h"
#include "effects/GPUImageRenderProject.h"
#include "engine/TextureSize.h"
#include "engine/shaders/AddedPrograms.h"
#include "engine/shaders/ProgramTable.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kOilResourceFolder = "OilPaintRes";
constexpr const char* kGrainImageName = "grain-small-grey";

// Oil names are the ones read from the documents folder; any other name is read from the bundled
// images.
bool isOilResourceName(std::string_view name) {
    return std::find(WDShaderTool::kOilResourceNames.begin(), WDShaderTool::kOilResourceNames.end(),
                     name) != WDShaderTool::kOilResourceNames.end();
}

// A missing file or a directory gives nullptr without a log; only a file that fails to decode is
// logged.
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

// call_once runs the creation and setUp exactly once, and callers racing it wait until setUp has
// finished, so none sees a half-built instance.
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
    PXData::printPlatform();
    createContext();
    loadShaders();
    buildEffectGraph();
    restoreOilResources();
    logElapsedTime(1);
}

void WDShaderTool::buildEffectGraph() { GPUImageRenderProject::buildWithContext(context_); }

void WDShaderTool::createContext() {
    // Nothing happens once a context exists; when no shared context can be had, context_ stays
    // empty and context() tries again later.
    if (context_) return;
    auto shared = gles::Context::shared();
    if (!shared) return;
    context_ = shared.value();
    // If it cannot be made current, the context is still kept but the state below is not set.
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
    // The built-in table clears both maps first, so it must run before the added table, whose
    // entries add programs or replace those of the same name.
    loadShadersFromTable(builtInProgramTableText(), builtInShaderSources());
    addShadersFromTable(addedProgramTableText(), addedProgramSources());
}

void WDShaderTool::loadShadersFromFiles() {
    const auto text = sys::FileIO::read(sys::Paths::resources() / "Shaders.json");
    if (!text) {
        sys::logf("Shader Build Fail! %s", text.error().description().c_str());
        return;
    }
    // Parsing with exceptions off gives a discarded value on bad JSON, which is logged instead of
    // thrown. Each entry looks like "name": {"vertex": "v", "fragment": "f", "attributes": [...],
    // "uniforms": [...]}, naming resources/v.vsh and resources/f.fsh.
    const auto root = nlohmann::json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        sys::log("Shader Build Fail! Shaders.json is not a JSON object");
        return;
    }
    makeCurrent();
    auto strings = [](const nlohmann::json& entry, const char* key) {
        std::vector<std::string> names;
        // A missing or non-array key gives an empty list; non-string items are dropped.
        if (const auto found = entry.find(key); found != entry.end() && found->is_array())
            for (const auto& name : *found)
                if (name.is_string()) names.push_back(name.get<std::string>());
        return names;
    };
    std::map<std::string, std::shared_ptr<WDShader>> programs;
    for (const auto& [name, entry] : root.items()) {
        if (!entry.is_object()) continue;
        const auto vertex = entry.find("vertex");
        const auto fragment = entry.find("fragment");
        if (vertex == entry.end() || fragment == entry.end() || !vertex->is_string() ||
            !fragment->is_string())
            continue;
        // The names become file names in the resources folder.
        const auto vertexName = vertex->get<std::string>();
        const auto fragmentName = fragment->get<std::string>();
        // An entry whose names fail isPlainFileName is skipped without a log.
        if (!sys::Paths::isPlainFileName(vertexName) || !sys::Paths::isPlainFileName(fragmentName))
            continue;
        auto shader = WDShader::createWithVertexShader(
            vertexName, fragmentName, strings(entry, "attributes"), strings(entry, "uniforms"));
        if (shader)
            programs[name] = std::move(shader);
        else
            sys::logf("Shader error:%s-%s", fragmentName.c_str(), vertexName.c_str());
    }
    // shaders_ is replaced as a whole only after the loop, dropping programs not in the file;
    // shaderStrs_ is not touched.
    shaders_ = std::move(programs);
}

void WDShaderTool::loadShadersFromTable(std::string_view tableText,
                                        const ShaderSourceMap& sources) {
    auto table = parseProgramTable(tableText);
    // A table that fails to parse is logged and leaves the current programs and texts in place,
    // because clearing happens only after a good parse.
    if (!table) {
        sys::logf("Shader Build Fail! Step 0. -- %s", table.error().description().c_str());
        return;
    }
    shaderStrs_.clear();
    shaders_.clear();
    buildPrograms(table.value(), sources);
}

void WDShaderTool::addShadersFromTable(std::string_view tableText, const ShaderSourceMap& sources) {
    auto table = parseProgramTable(tableText);
    if (!table) {
        sys::logf("Shader Build Fail! Step 0. -- %s", table.error().description().c_str());
        return;
    }
    buildPrograms(table.value(), sources);
}

void WDShaderTool::buildPrograms(const std::vector<ProgramTableEntry>& table,
                                 const ShaderSourceMap& sources) {
    for (const auto& entry : table) {
        const std::string fragmentKey = shaderSourceKey(entry.fragment, ShaderStage::Fragment);
        const std::string vertexKey = shaderSourceKey(entry.vertex, ShaderStage::Vertex);
        auto fragment = sources.find(fragmentKey);
        auto vertex = sources.find(vertexKey);
        // A missing source is logged and an empty text used in its place; a failed build removes
        // any program left under that name, while its texts are still recorded in shaderStrs_.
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
            shaders_.erase(entry.name);
            continue;
        }
        shaders_[entry.name] = std::move(program);
    }
}

// nullptr when no program of that name was built.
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
    // An unknown name leaves vertex and fragment as they were.
    if (auto strings = getShaderStr(name)) {
        vertex = strings->vertexStr();
        fragment = strings->fragmentStr();
    }
}

std::shared_ptr<WDTexture> WDShaderTool::grainTex() {
    // Made on first use; if that fails the member stays empty and the next call tries again.
    if (!grainTex_)
        grainTex_ = WDTexture::alphaTextureWithImage(
            bundleImageNamed(kGrainImageName, gfx::GreyDecoding::KeepGrey));
    return grainTex_;
}

namespace {
// Clears a new texture to transparent black through a framebuffer of its own,
// leaving the bindings and the state a clear depends on as they were.
bool clearTexture(GLuint texture) {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLuint target = 0;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // With scissoring off and every channel writable, the whole texture becomes zero in all
        // channels; the saved values are put back right after.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    // The old framebuffer is rebound and the temporary one deleted whether or not it was complete;
    // false tells the caller to upload zeros.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glDeleteFramebuffers(1, &target);
    return complete;
}
} // namespace

std::optional<GLuint> WDShaderTool::generateTexture(const uint8_t* bytes, const gfx::Size& size) {
    return generateTextureSizeDeepColor(bytes, size, false);
}

std::optional<GLuint> WDShaderTool::generateTextureSizeDeepColor(const uint8_t* bytes,
                                                                 const gfx::Size& size,
                                                                 bool deepColor) {
    makeCurrent();
    // A size checkedTextureSize rejects gives nullopt before any texture name is made.
    if (!checkedTextureSize(size)) return std::nullopt;
    GLuint name = 0;
    glGenTextures(1, &name);
    (void)defineTexture(name, bytes, size, deepColor);
    return name;
}

bool WDShaderTool::defineTexture(GLuint name, const uint8_t* bytes, const gfx::Size& size,
                                 bool deepColor) {
    makeCurrent();
    const auto pixels = checkedTextureSize(size);
    if (!pixels) return false;
    // The texture is left bound to GL_TEXTURE_2D, and clearTexture does not change that binding,
    // so the fallback upload below reaches the same texture.
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A LINEAR minifying filter needs no mipmaps, so the single level defined here makes the
    // texture complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // RGBA rows, at 4 or 8 bytes per pixel, are always whole multiples of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Deep colour is half floats; OpenGL ES 3 takes them with a sized format.
    glTexImage2D(GL_TEXTURE_2D, 0, deepColor ? GL_RGBA16F : GL_RGBA,
                 static_cast<GLsizei>(pixels->width), static_cast<GLsizei>(pixels->height), 0,
                 GL_RGBA, deepColor ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, bytes);
    // Without pixels the texture is cleared where it lives, rather than from
    // a canvas-sized buffer of zeros made, filled and copied for it.
    if (!bytes && !clearTexture(name)) {
        // Not renderable here: zeros uploaded instead.
        const std::vector<uint8_t> zeros(
            size_t{pixels->width} * pixels->height * (deepColor ? 8 : 4), 0);
        // Eight bytes a pixel for half-float RGBA, four for 8-bit: a 1024×768 deep-colour texture
        // takes 6,291,456 bytes of zeros.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(pixels->width),
                        static_cast<GLsizei>(pixels->height), GL_RGBA,
                        deepColor ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, zeros.data());
    }
    return true;
}

std::filesystem::path WDShaderTool::dirDoc() const { return sys::Paths::documents(); }

std::optional<std::filesystem::path> WDShaderTool::createOilPaintResDir() const {
    const auto path = dirDoc() / kOilResourceFolder;
    std::error_code error;
    // A folder that already exists is not an error; the is_directory check then confirms the path
    // is a folder and not a file.
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path, error)) {
        sys::log("create oil directory failed!");
        return std::nullopt;
    }
    sys::logDebug("create oil directory success!");
    return path;
}

// With no name, only the folder's presence is checked; a name must pass isPlainFileName, and
// <name>.jpg must exist as something other than a directory.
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
    // An oil image comes only from the documents copy, with no fallback to the bundle when that
    // file is missing.
    if (isOilResourceName(name)) {
        if (!isOilResExistWithName(name)) return nullptr;
        return decodeImage(dirDoc() / kOilResourceFolder / (name + ".jpg"));
    }
    return bundleImageNamed(name, gfx::GreyDecoding::KeepGrey);
}

void WDShaderTool::restoreOilResources() const {
    const auto bundled = sys::Paths::resources() / kOilResourceFolder;
    std::error_code error;
    // Nothing is done when the bundle has no oil folder or the documents folder already holds
    // every image.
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
        // Images already present are left alone, so existing copies are not replaced; images
        // missing from the bundle are skipped.
        if (isOilResExistWithName(std::string(name)) ||
            !std::filesystem::is_regular_file(bundled / file, error))
            continue;
        std::filesystem::copy_file(bundled / file, *folder / file,
                                   std::filesystem::copy_options::overwrite_existing, error);
        // A copy that fails is logged and the loop moves on to the next image.
        if (error) sys::logf("error: cannot restore %s: %s", file.c_str(), error.message().c_str());
    }
}
