/*
 * Keeps one process-wide registry of the effect graph's GL programs and the helpers that compile,
 * link and delete them. buildWithContext() or create() makes a registry, makes its context current
 * and parses the program table into one definition per entry; programWithName() then compiles a
 * program the first time it is asked for and caches it. The mutex guards only the shared pointer;
 * all GL work runs on the main queue through runSyncOnContextQueue(). The destructor clears the
 * compiled programs on that queue with the context current.
 */
#include "effects/GPUImageRenderSource.h"

#include "effects/tables/EffectTables.h"
#include "engine/shaders/TableText.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/RunLoop.h"

#include <mutex>
#include <vector>

namespace {

std::mutex sharedMutex;
// Left to the end of the process on purpose: its GL objects need the
// context, which static destruction may already have ended.
std::shared_ptr<GPUImageRenderSource>& sharedSource = *new std::shared_ptr<GPUImageRenderSource>();

// Answers a copy of the member, or an empty array when the key is absent or its value is not an
// array.
sys::Array arrayMember(const sys::Dictionary& definition, std::string_view key) {
    const sys::Value* found = definition.find(key);
    if (found == nullptr || found->array() == nullptr) return {};
    return *found->array();
}

std::string stringMember(const sys::Dictionary& definition, std::string_view key) {
    const sys::Value* found = definition.find(key);
    return found != nullptr && found->string() != nullptr ? *found->string() : std::string();
}

} // namespace

void runSyncOnContextQueue(const std::function<void()>& task) {
    // A synchronous dispatch from the main thread onto the main queue would wait on itself, so the
    // task runs in place there.
    if (sys::RunLoop::isMainThread()) {
        task();
        return;
    }
    sys::Queue::main().sync(task);
}

GLint compileEffectShader(GLuint& shader, GLenum type, const std::optional<std::string>& source) {
    if (!source) {
        sys::logf("Failed to load vertex shader");
        return 0;
    }
    // The shader object is created and stored before compiling, so on a failed compile the caller
    // still owns a shader to delete, for example through destroyShaderProgram().
    shader = glCreateShader(type);
    const char* text = source->c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        if (length > 0) {
            // The reported length counts the terminating zero, so the buffer can be logged as a C
            // string.
            std::vector<char> log(static_cast<size_t>(length));
            glGetShaderInfoLog(shader, length, &length, log.data());
            sys::logf("Shader compile log:\n%s", log.data());
            sys::logf("shader:%s", source->c_str());
        }
    }
    return status;
}

GLint linkShaderProgram(GLuint program) {
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 0) sys::logf("Failed to link program %d", static_cast<int>(program));
    return status;
}

void destroyShaderProgram(GLuint vertexShader, GLuint fragmentShader, GLuint program) {
    if (vertexShader != 0) glDeleteShader(vertexShader);
    if (fragmentShader != 0) glDeleteShader(fragmentShader);
    if (program != 0) glDeleteProgram(program);
}

void GPUImageRenderSource::buildWithContext(const std::shared_ptr<gles::Context>& context) {
    if (!context) {
        sys::logf("GPUImageRenderSource build fail! context = nil.");
        return;
    }
    {
        std::lock_guard lock(sharedMutex);
        // Rebuilding on the same context is skipped, so repeated calls keep the programs already
        // compiled.
        if (sharedSource && sharedSource->context_ == context) return;
    }
    // Creation parses and compiles without the mutex held; when it finishes, the new registry
    // replaces whatever is shared at that moment.
    auto made = create(context);
    std::lock_guard lock(sharedMutex);
    sharedSource = std::move(made);
}

std::shared_ptr<GPUImageRenderSource> GPUImageRenderSource::shareGPUImageSource() {
    std::lock_guard lock(sharedMutex);
    return sharedSource;
}

void GPUImageRenderSource::activeContext() {
    auto source = shareGPUImageSource();
    if (source) source->makeCurrent();
}

sys::Queue& GPUImageRenderSource::sharedContextQueue() { return sys::Queue::main(); }

void GPUImageRenderSource::invalidate() {
    // Declared before the lock, so it is destroyed after the lock is released: the registry's
    // destructor, which may wait on the main queue, never runs while the mutex is held.
    std::shared_ptr<GPUImageRenderSource> dropped;
    std::lock_guard lock(sharedMutex);
    dropped = std::move(sharedSource);
    sharedSource.reset();
}

std::shared_ptr<GPUImageRenderSource>
GPUImageRenderSource::create(std::shared_ptr<gles::Context> context) {
    if (!context) return nullptr;
    std::shared_ptr<GPUImageRenderSource> made(new GPUImageRenderSource(std::move(context)));
    made->makeCurrent();
    made->loadShaders();
    return made;
}

GPUImageRenderSource::GPUImageRenderSource(std::shared_ptr<gles::Context> context)
    : context_(std::move(context)) {}

GPUImageRenderSource::~GPUImageRenderSource() {
    // The programs are dropped on the context queue with the registry's context current, so
    // whatever they release is released against that context.
    runSyncOnContextQueue([this] {
        makeCurrent();
        if (programs_) programs_->clear();
    });
}

sys::Queue& GPUImageRenderSource::contextQueue() const { return sys::Queue::main(); }

void GPUImageRenderSource::makeCurrent() {
    if (context_ && !context_->isCurrent()) context_->makeCurrent();
}

void GPUImageRenderSource::loadShaders() {
    loadShadersFromTable(effectProgramTableText(), effectShaderSources());
}

void GPUImageRenderSource::loadShadersFromTable(std::string_view tableText,
                                                const ShaderSourceMap& sources) {
    programStrings_.clear();
    makeCurrent();
    // Without a parsed object there are no definitions and programs_ is reset, so every later
    // programWithName() answers nullptr.
    auto parsed = sys::JSON::parse(normalisedTableText(tableText));
    if (!parsed || !parsed->isDictionary()) {
        const std::string error = parsed ? std::string("the program table is not an object")
                                         : parsed.error().description();
        sys::logf("GPUImageRender Shader Build Fail! Step 0. -- %s", error.c_str());
        programs_.reset();
        return;
    }
    sys::logDebugf("GPUImageRender program sources build ...");
    for (const auto& [name, value] : *parsed->dictionary()) {
        const sys::Dictionary empty;
        // An entry whose value is not an object is read as an empty one: its member arrays are
        // empty and its shader keys are built from empty names.
        const sys::Dictionary& definition = value.dictionary() ? *value.dictionary() : empty;
        auto entry = std::make_shared<GPUImageProgramString>();
        entry->name = name;
        entry->attributes = arrayMember(definition, "attributes");
        entry->uniforms = arrayMember(definition, "uniforms");
        entry->samplers = arrayMember(definition, "samplers");
        const std::string fragmentKey =
            shaderSourceKey(stringMember(definition, "fragment"), ShaderStage::Fragment);
        const std::string vertexKey =
            shaderSourceKey(stringMember(definition, "vertex"), ShaderStage::Vertex);
        // Only the fragment source passes through compilableShaderText(); the vertex source is
        // stored as found. A missing key is logged and leaves that shader string unset.
        if (auto found = sources.find(fragmentKey); found != sources.end())
            entry->fragmentShaderString = compilableShaderText(found->second);
        else
            sys::logf("Error! %s can not found!", fragmentKey.c_str());
        if (auto found = sources.find(vertexKey); found != sources.end())
            entry->vertexShaderString = found->second;
        else
            sys::logf("Error! %s can not found!", vertexKey.c_str());
        programStrings_.push_back(std::move(entry));
    }
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        sys::logf("gl error = 0x%x", static_cast<unsigned>(error));
    // An empty map marks the table as parsed; programs are added one by one as programWithName()
    // builds them.
    programs_.emplace();
}

std::shared_ptr<GPUImageRenderProgram>
GPUImageRenderSource::programWithName(const std::string& name) {
    std::shared_ptr<GPUImageRenderProgram> answer;
    // The lambda captures by reference, which holds because the call returns only after the task
    // has run.
    runSyncOnContextQueue([&] {
        if (!programs_) return;
        if (auto found = programs_->find(name); found != programs_->end()) {
            answer = found->second;
            return;
        }
        // The first definition with the name is used; a failed build is not stored, so the next
        // request for that name tries again.
        for (const auto& definition : programStrings_) {
            if (definition->name != name) continue;
            auto program = GPUImageRenderProgram::create(
                definition->name, definition->vertexShaderString, definition->fragmentShaderString,
                definition->attributes, definition->uniforms, definition->samplers);
            if (program) (*programs_)[name] = program;
            answer = std::move(program);
            return;
        }
    });
    return answer;
}
