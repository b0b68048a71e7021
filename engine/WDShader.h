#pragma once

// One linked GL program with what its sources declare: attributes (in
// binding order: location 0, 1, 2, ...), samplers and uniforms, each with
// its GL location. Programs are made on the shared context, which must be
// current on the calling (main) thread.

#include "engine/WDShaderProperty.h"

#include <GLES3/gl3.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WDShader {
public:
    // Builds a program from two source texts, reading attributes, samplers
    // and uniforms out of the declarations. A text ending in ".vs" or ".fs"
    // names a file whose contents are the source. nullptr when a source
    // does not compile or the program does not link.
    static std::shared_ptr<WDShader> createWithVertex(const std::string& vertex,
                                                      const std::string& fragment);

    // Builds a program from two source texts and explicit name lists: each
    // attribute is bound to its position in the list, each uniform's
    // location is recorded in uniformMap().
    static std::shared_ptr<WDShader>
    createWithVertexShaderStr(const std::string& vertex, const std::string& fragment,
                              const std::vector<std::string>& attributeNames,
                              const std::vector<std::string>& uniformNames);

    // As createWithVertexShaderStr() from the resource files "<vertex>.vsh"
    // and "<fragment>.fsh"; makes no property lists, only the bindings and
    // uniformMap().
    static std::shared_ptr<WDShader>
    createWithVertexShader(const std::string& vertexName, const std::string& fragmentName,
                           const std::vector<std::string>& attributeNames,
                           const std::vector<std::string>& uniformNames);
    static std::shared_ptr<WDShader>
    shaderWithVertexShader(const std::string& vertexName, const std::string& fragmentName,
                           const std::vector<std::string>& attributeNames,
                           const std::vector<std::string>& uniformNames) {
        return createWithVertexShader(vertexName, fragmentName, attributeNames, uniformNames);
    }

    // A program of one fragment source alone.
    static std::shared_ptr<WDShader> createWithComputeShader(const std::string& source);

    // Appends what the source declares before its first function body.
    // Pure text work: needs no GL context.
    static void parseShaderStr(const std::string& source, WDShaderPropertyList& attributes,
                               WDShaderPropertyList& samplers, WDShaderPropertyList& uniforms);

    ~WDShader();
    WDShader(const WDShader&) = delete;
    WDShader& operator=(const WDShader&) = delete;

    // Makes the program current when there is one.
    void use() const;

    [[nodiscard]] GLuint program() const { return program_; }
    [[nodiscard]] const std::optional<std::map<std::string, GLint>>& uniformMap() const {
        return uniformMap_;
    }
    // Empty when the constructor made no such list.
    [[nodiscard]] const WDShaderPropertyList& attributes() const;
    [[nodiscard]] const WDShaderPropertyList& samplers() const;
    [[nodiscard]] const WDShaderPropertyList& uniforms() const;

    // Locations as unsigned numbers; GL's "not found" is 0xFFFFFFFF.
    [[nodiscard]] uint32_t locationForUniform(const std::string& name) const;
    [[nodiscard]] uint32_t locationForAttribute(const std::string& name) const;
    [[nodiscard]] std::shared_ptr<WDShaderProperty> propertyForName(const std::string& name) const;

    // Deletes the GL program; use() does nothing afterwards.
    void freeGLResources();

private:
    WDShader() = default;

    GLuint program_ = 0;
    std::optional<std::map<std::string, GLint>> uniformMap_;
    std::optional<WDShaderPropertyList> attributes_;
    std::optional<WDShaderPropertyList> samplers_;
    std::optional<WDShaderPropertyList> uniforms_;
};
