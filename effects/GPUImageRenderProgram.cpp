/*
 * Builds a GL program from one effect table entry and keeps the name and location of each slot it
 * reads. create compiles both stages and binds attribute locations before linking. It then looks
 * up uniform and sampler locations in the linked program, loading a fixed image for any sampler
 * that names one. The lookups search those slot lists by name, and the destructor deletes the
 * program on the context queue.
 */
#include "effects/GPUImageRenderProgram.h"

#include "base/BundleImage.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderSource.h"

namespace {

// The first member of a one-member table entry {name: value}.
const sys::Dictionary::Entry* firstMember(const sys::Value& entry) {
    // Entries that are not tables, or are empty tables, give nullptr and are skipped by every loop
    // in create; with more members only the first in the dictionary's order is used.
    const sys::Dictionary* dictionary = entry.dictionary();
    if (dictionary == nullptr || dictionary->empty()) return nullptr;
    return &*dictionary->begin();
}

// A value that is not an array gives the numbers of an empty array.
EffectNumbers numbersOf(const sys::Value& value) {
    return effectNumbersFromArray(value.array() ? *value.array() : sys::Array());
}

gfx::ImagePtr samplerImage(const std::string& name) {
    // A name starting with '/' is read as a file path at scale 1.0; any other name is looked up
    // among the bundled images. Grey images stay grey either way, and a file that does not decode
    // gives nullptr.
    if (!name.empty() && name.front() == '/') {
        auto decoded = gfx::Image::decodeFile(name, 1.0, gfx::GreyDecoding::KeepGrey);
        return decoded ? decoded.value() : nullptr;
    }
    return bundleImageNamed(name, gfx::GreyDecoding::KeepGrey);
}

} // namespace

std::shared_ptr<GPUImageRenderProgram> GPUImageRenderProgram::create(
    const std::string& name, const std::optional<std::string>& vertexShader,
    const std::optional<std::string>& fragmentShader, const sys::Array& attributes,
    const sys::Array& uniforms, const sys::Array& samplers) {
    std::shared_ptr<GPUImageRenderProgram> made(new GPUImageRenderProgram());
    made->name_ = name;
    // The program object is made first so each failure below can delete it together with whatever
    // shaders exist; a stage not yet made is passed as 0.
    const GLuint program = glCreateProgram();
    GLuint vertex = 0;
    GLuint fragment = 0;
    if (!compileEffectShader(vertex, GL_VERTEX_SHADER, vertexShader)) {
        destroyShaderProgram(vertex, 0, program);
        return nullptr;
    }
    if (!compileEffectShader(fragment, GL_FRAGMENT_SHADER, fragmentShader)) {
        destroyShaderProgram(vertex, fragment, program);
        return nullptr;
    }
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);

    // Locations have to be bound before glLinkProgram to take effect. The counter advances only
    // for usable entries: [{"a": []}, 5, {"b": []}] binds a to 0 and b to 1.
    if (!attributes.empty()) {
        GLuint location = 0;
        for (const auto& entry : attributes) {
            const auto* member = firstMember(entry);
            if (member == nullptr) continue;
            glBindAttribLocation(program, location, member->first.c_str());
            auto slot = std::make_shared<GPUImageRenderGLAttribute>(member->first, location);
            slot->setDatas(numbersOf(member->second));
            made->attributes_.push_back(std::move(slot));
            ++location;
        }
    } else {
        // Without a list the location is the slot count, 0 for position and 1 for
        // inputTextureCoordinate; these slots carry no default numbers.
        for (const char* attribute : {"position", "inputTextureCoordinate"}) {
            const auto location = static_cast<GLuint>(made->attributes_.size());
            glBindAttribLocation(program, location, attribute);
            made->attributes_.push_back(
                std::make_shared<GPUImageRenderGLAttribute>(attribute, location));
        }
    }

    if (!linkShaderProgram(program)) {
        destroyShaderProgram(vertex, fragment, program);
        return nullptr;
    }
    made->program_ = program;

    // Uniform and sampler locations can only be read from the linked program, hence after
    // linkShaderProgram.
    for (const auto& entry : uniforms) {
        const auto* member = firstMember(entry);
        if (member == nullptr) continue;
        const GLint location = glGetUniformLocation(program, member->first.c_str());
        auto slot = std::make_shared<GPUImageRenderGLAttribute>(member->first,
                                                                static_cast<uint32_t>(location));
        slot->setDatas(numbersOf(member->second));
        // Whether the uniform is an integer is decided by its first default number alone; a
        // uniform with no defaults keeps the slot's own setting.
        if (!slot->datas()->empty())
            slot->setIsIntegerValue(isIntegerValue(slot->datas()->front()));
        // Either of these names marks the program as taking texel size uniforms.
        if (member->first == "texelWidth" || member->first == "texelHeight")
            made->containTexelSizeUniform_ = true;
        made->uniforms_.push_back(std::move(slot));
    }

    if (!samplers.empty()) {
        for (const auto& entry : samplers) {
            const auto* member = firstMember(entry);
            if (member == nullptr) continue;
            const GLint location = glGetUniformLocation(program, member->first.c_str());
            auto slot = std::make_shared<GPUImageRenderGLAttribute>(
                member->first, static_cast<uint32_t>(location));
            const std::string image = member->second.stringValue().value_or("");
            // An empty or one-character image name loads nothing and leaves the sampler without a
            // fixed framebuffer.
            if (image.size() > 1)
                slot->setFramebuffer(
                    GPUImageRenderFramebuffer::framebufferWithImage(samplerImage(image)));
            made->samplers_.push_back(std::move(slot));
        }
    } else {
        // With no sampler list there is exactly one sampler slot, inputImageTexture.
        const GLint location = glGetUniformLocation(program, "inputImageTexture");
        made->samplers_.push_back(std::make_shared<GPUImageRenderGLAttribute>(
            "inputImageTexture", static_cast<uint32_t>(location)));
    }

    // The linked program no longer needs its shaders, so they are detached and deleted, with 0 in
    // the program's place so the program itself is kept.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    destroyShaderProgram(vertex, fragment, 0);
    return made;
}

GPUImageRenderProgram::~GPUImageRenderProgram() {
    // The slot references are dropped before the program is deleted.
    attributes_.clear();
    uniforms_.clear();
    samplers_.clear();
    if (program_ != 0) {
        // The id is copied into the task; program_ is zeroed only after the task has run, because
        // runSyncOnContextQueue waits for it.
        const GLuint program = program_;
        // The registry makes its context current before it lets go of its
        // programs.
        runSyncOnContextQueue([program] { glDeleteProgram(program); });
        program_ = 0;
    }
}

void GPUImageRenderProgram::use() const { glUseProgram(program_); }

int GPUImageRenderProgram::locationOfAttribute(const std::string& name) const {
    // Attributes are searched in location order; a missing name gives 0, which is also the
    // location of the first attribute.
    for (const auto& slot : attributes_)
        if (slot->name() == name) return static_cast<int>(slot->index());
    return 0;
}

int GPUImageRenderProgram::locationOfUniform(const std::string& name) const {
    // Uniforms are searched first, so a uniform sharing a sampler's name hides that sampler.
    for (const auto& slot : uniforms_)
        if (slot->name() == name) return static_cast<int>(slot->index());
    for (const auto& slot : samplers_)
        if (slot->name() == name) return static_cast<int>(slot->index());
    return 0;
}
