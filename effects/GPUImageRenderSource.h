#pragma once

// The registry of the effect graph's GL programs, a process-wide singleton
// built on the painting engine's context. It parses the effect program
// table once and keeps one definition per program; a program is compiled
// and linked the first time it is asked for by name, and only a successful
// build is kept (a failed one is tried again on the next request).
//
// All effect GL belongs to the context queue, the main queue: EGL lets a
// context be current on one thread at a time, so work asked for from
// another thread runs on the main thread through runSyncOnContextQueue().

#include "effects/GPUImageProgramString.h"
#include "effects/GPUImageRenderProgram.h"
#include "engine/shaders/ShaderSources.h"
#include "platform/gles/Context.h"
#include "platform/sys/Queue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GPUImageRenderSource {
public:
    // Builds the shared registry on the context, unless one exists on the
    // same context. nullptr logs "GPUImageRenderSource build fail! context
    // = nil." and builds nothing.
    static void buildWithContext(const std::shared_ptr<gles::Context>& context);
    static std::shared_ptr<GPUImageRenderSource> shareGPUImageSource();
    // Makes the shared registry's context current on the calling thread.
    static void activeContext();
    static sys::Queue& sharedContextQueue();
    static void invalidate();

    // A registry on the context with the built-in tables; nullptr without a
    // context.
    static std::shared_ptr<GPUImageRenderSource> create(std::shared_ptr<gles::Context> context);
    ~GPUImageRenderSource();
    GPUImageRenderSource(const GPUImageRenderSource&) = delete;
    GPUImageRenderSource& operator=(const GPUImageRenderSource&) = delete;

    // Parses the built-in program table.
    void loadShaders();
    // Parses a program table text against a source table. A text that does
    // not parse logs "GPUImageRender Shader Build Fail! Step 0. -- %s" and
    // leaves no definitions and no program map.
    void loadShadersFromTable(std::string_view tableText, const ShaderSourceMap& sources);

    // The compiled program of that name, compiling it first when needed;
    // nullptr for a name the table lacks or a build that fails.
    std::shared_ptr<GPUImageRenderProgram> programWithName(const std::string& name);
    void makeCurrent();

    [[nodiscard]] const std::shared_ptr<gles::Context>& context() const { return context_; }
    [[nodiscard]] sys::Queue& contextQueue() const;
    [[nodiscard]] const std::vector<std::shared_ptr<GPUImageProgramString>>&
    programStrings() const {
        return programStrings_;
    }
    void setProgramStrings(std::vector<std::shared_ptr<GPUImageProgramString>> strings) {
        programStrings_ = std::move(strings);
    }
    // The programs compiled so far; absent when the table did not parse.
    [[nodiscard]] const std::optional<
        std::map<std::string, std::shared_ptr<GPUImageRenderProgram>>>&
    programs() const {
        return programs_;
    }

private:
    explicit GPUImageRenderSource(std::shared_ptr<gles::Context> context);

    std::shared_ptr<gles::Context> context_;
    std::vector<std::shared_ptr<GPUImageProgramString>> programStrings_;
    std::optional<std::map<std::string, std::shared_ptr<GPUImageRenderProgram>>> programs_;
};

// Runs the task on the context queue and returns when it has run: at once
// on the main thread, else by a synchronous dispatch onto the main queue.
void runSyncOnContextQueue(const std::function<void()>& task);

// Compiles one shader; answers the compile status (non-zero on success) and
// the created shader in `shader` either way. A missing source logs "Failed
// to load vertex shader" and creates nothing.
GLint compileEffectShader(GLuint& shader, GLenum type, const std::optional<std::string>& source);
// Links; a failure logs "Failed to link program %d".
GLint linkShaderProgram(GLuint program);
// Deletes each of the three objects whose name is not 0.
void destroyShaderProgram(GLuint vertexShader, GLuint fragmentShader, GLuint program);
