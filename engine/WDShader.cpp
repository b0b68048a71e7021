/*
 * Builds GL programs and records what their sources declare: a text scan of the declarations
 * before the first '{' fills attribute, sampler and uniform lists, the attributes are bound to
 * locations 0, 1, 2, ... in that order before linking, and uniform and sampler locations are read
 * back after it. The other constructors take explicit name lists or load resource files, and fill
 * a name-to-location map instead. Lookups try that map, then the lists, then ask GL. Shader
 * objects go to deleteShaderObjects after linking, while the program lives until freeGLResources
 * or destruction.
 */
#include "engine/WDShader.h"

#include "engine/ShaderBuild.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Not empty, not starting with a digit, only letters, digits and "_".
bool isValidName(std::string_view token) {
    if (token.empty() || std::isdigit(static_cast<unsigned char>(token.front()))) return false;
    return std::all_of(token.begin(), token.end(), isNameChar);
}

// The longest leading run of letters, digits and "_", unless the token
// starts with a digit or another character.
std::optional<std::string> legalName(std::string_view token) {
    if (token.empty() || !isNameChar(token.front()) ||
        std::isdigit(static_cast<unsigned char>(token.front())))
        return std::nullopt;
    size_t end = 0;
    while (end < token.size() && isNameChar(token[end]))
        ++end;
    return std::string(token.substr(0, end));
}

// Empty pieces are kept: "a;;b" gives "a", "", "b", a trailing separator gives a trailing empty
// piece, and empty text gives one empty piece. Pieces view into text, which must outlive them.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
}

// Any word containing "bool" counts as bool; the rest must match exactly, so a qualifier such as
// "highp" or a plain name gives nullopt.
std::optional<int32_t> uniformTypeCode(std::string_view word) {
    if (word.find("bool") != std::string_view::npos) return WDShaderProperty::kBool;
    static constexpr std::array<std::pair<std::string_view, int32_t>, 14> kTypes{{
        {"float", WDShaderProperty::kFloat},
        {"int", WDShaderProperty::kInt},
        {"vec2", WDShaderProperty::kVec2},
        {"vec3", WDShaderProperty::kVec3},
        {"vec4", WDShaderProperty::kVec4},
        {"ivec2", WDShaderProperty::kIVec2},
        {"ivec3", WDShaderProperty::kIVec3},
        {"ivec4", WDShaderProperty::kIVec4},
        {"bvec2", WDShaderProperty::kBVec2},
        {"bvec3", WDShaderProperty::kBVec3},
        {"bvec4", WDShaderProperty::kBVec4},
        {"mat2", WDShaderProperty::kMat2},
        {"mat3", WDShaderProperty::kMat3},
        {"mat4", WDShaderProperty::kMat4},
    }};
    for (const auto& [name, code] : kTypes)
        if (name == word) return code;
    return std::nullopt;
}

// True only for texts ending in ".vs" or ".fs"; names ending in ".vsh" or ".fsh" do not match.
bool namesShaderFile(std::string_view text) {
    const size_t n = text.size();
    return n >= 3 && text[n - 3] == '.' && (text[n - 2] == 'v' || text[n - 2] == 'f') &&
           text[n - 1] == 's';
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A source text, or the contents of the file it names.
std::optional<std::string> resolveSource(const std::string& text) {
    // A file that cannot be opened gives nullopt, which parseShaderStr treats as nothing to parse.
    if (namesShaderFile(text)) return readFile(text);
    return text;
}

// The sampler's name is the last token that is a valid name, e.g. "tex" in "uniform sampler2D
// tex"; with none, nothing is added.
void parseSampler(const std::vector<std::string_view>& tokens, WDShaderPropertyList& samplers) {
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        if (!isValidName(*token)) continue;
        samplers.push_back(std::make_shared<WDShaderProperty>(std::string(*token),
                                                              WDShaderProperty::kSamplerType));
        return;
    }
}

// The type word: the next valid name walking backwards from `from`.
std::optional<int32_t> typeWordBefore(const std::vector<std::string_view>& tokens, size_t from) {
    // Walks back from the token before `from`; the first valid name decides, so an unknown word
    // there ends the search with nullopt rather than looking further back.
    for (size_t i = from; i-- > 0;)
        if (isValidName(tokens[i])) return uniformTypeCode(tokens[i]);
    return std::nullopt;
}

void parseUniform(const std::vector<std::string_view>& tokens, WDShaderPropertyList& uniforms) {
    size_t i = tokens.size();
    // Trailing empty tokens come from spaces before the ';'.
    while (i > 0 && tokens[i - 1].empty())
        --i;
    if (i == 0) return;
    // legalName keeps the leading identifier, so "kernel[9]" gives "kernel", while a token
    // starting with a digit or a symbol gives an empty name. The type stays 0, the kFloat code,
    // when no known type word precedes the name.
    auto property = std::make_shared<WDShaderProperty>(legalName(tokens[i - 1]).value_or(""), 0);
    uniforms.push_back(property);
    if (auto code = typeWordBefore(tokens, i - 1)) property->setType(*code);
}

// Case-insensitive: a name containing "position" or "coord" decides the role; otherwise the
// attribute's place does, 0 for position, 1 for texture coordinates, any later place for other.
// Example: "inColor" as the first attribute is taken as position.
int32_t attributeRole(const std::string& name, size_t position) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("position") != std::string::npos) return WDShaderProperty::kRolePosition;
    if (lower.find("coord") != std::string::npos) return WDShaderProperty::kRoleTexcoord;
    if (position == 0) return WDShaderProperty::kRolePosition;
    if (position == 1) return WDShaderProperty::kRoleTexcoord;
    return WDShaderProperty::kRoleOther;
}

void parseAttribute(const std::vector<std::string_view>& tokens, WDShaderPropertyList& attributes) {
    size_t i = tokens.size();
    while (i > 0 && !isValidName(tokens[i - 1]))
        --i;
    if (i == 0) return;
    auto property = std::make_shared<WDShaderProperty>(std::string(tokens[i - 1]), 0);
    // The place is the count of attributes parsed so far, across both sources when they fill one
    // list.
    property->setSpecType(attributeRole(property->name(), attributes.size()));
    if (auto code = typeWordBefore(tokens, i - 1))
        property->setType(WDShaderProperty::kAttributeTypeBase + *code);
    attributes.push_back(property);
}

GLint uniformLocation(GLuint program, const std::string& name) {
    return glGetUniformLocation(program, name.c_str());
}

// A static empty list, so the returned reference stays valid for a shader that has no such list.
const WDShaderPropertyList& listOrEmpty(const std::optional<WDShaderPropertyList>& list) {
    static const WDShaderPropertyList empty;
    return list ? *list : empty;
}

std::shared_ptr<WDShaderProperty> findIn(const std::optional<WDShaderPropertyList>& list,
                                         const std::string& name) {
    if (!list) return nullptr;
    for (const auto& property : *list)
        if (property->name() == name) return property;
    return nullptr;
}

} // namespace

void WDShader::parseShaderStr(const std::string& source, WDShaderPropertyList& attributes,
                              WDShaderPropertyList& samplers, WDShaderPropertyList& uniforms) {
    const auto text = resolveSource(source);
    if (!text) return;
    const size_t brace = text->find('{');
    // The head ends one character before the first '{'; text with no brace, or one starting with
    // '{', adds nothing.
    if (brace == std::string::npos || brace == 0) return;
    const std::string_view head = std::string_view(*text).substr(0, brace - 1);
    // Pieces are split on single spaces only, so a tab or newline stays inside a token, which then
    // fails isValidName. "sampler" is tested before "uniform", so a sampler uniform goes to
    // samplers only.
    for (std::string_view piece : splitAt(head, ';')) {
        const auto tokens = splitAt(piece, ' ');
        if (piece.find("sampler") != std::string_view::npos) {
            parseSampler(tokens, samplers);
        } else if (piece.find("uniform") != std::string_view::npos) {
            parseUniform(tokens, uniforms);
        } else if (piece.find("attribute") != std::string_view::npos) {
            parseAttribute(tokens, attributes);
        }
    }
}

std::shared_ptr<WDShader> WDShader::createWithVertex(const std::string& vertex,
                                                     const std::string& fragment) {
    const auto vertexText = resolveSource(vertex);
    const auto fragmentText = resolveSource(fragment);
    WDShaderPropertyList attributes, samplers, uniforms;
    // Both sources are parsed into the same lists, so attributes take locations in
    // vertex-then-fragment declaration order.
    if (vertexText) parseShaderStr(*vertexText, attributes, samplers, uniforms);
    if (fragmentText) parseShaderStr(*fragmentText, attributes, samplers, uniforms);

    const GLuint program = glCreateProgram();
    GLuint vertexShader = 0, fragmentShader = 0;
    if (!compileShaderSource(vertexShader, GL_VERTEX_SHADER, vertexText) ||
        !compileShaderSource(fragmentShader, GL_FRAGMENT_SHADER, fragmentText)) {
        deleteShaderObjects(vertexShader, fragmentShader, program);
        return nullptr;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Bindings must be made before linking for GL to apply them; each property keeps the same
    // index.
    for (size_t i = 0; i < attributes.size(); ++i) {
        attributes[i]->setIndex(static_cast<uint32_t>(i));
        glBindAttribLocation(program, static_cast<GLuint>(i), attributes[i]->name().c_str());
    }
    if (!linkProgram(program)) {
        deleteShaderObjects(vertexShader, fragmentShader, program);
        return nullptr;
    }
    // A name GL does not find has location -1, stored as 0xFFFFFFFF.
    for (const auto& property : uniforms)
        property->setIndex(static_cast<uint32_t>(uniformLocation(program, property->name())));
    for (const auto& property : samplers)
        property->setIndex(static_cast<uint32_t>(uniformLocation(program, property->name())));
    // GL only flags attached shader objects for deletion, so the linked program stays usable; 0 in
    // the program slot keeps the program.
    deleteShaderObjects(vertexShader, fragmentShader, 0);

    std::shared_ptr<WDShader> shader(new WDShader());
    shader->program_ = program;
    shader->attributes_ = std::move(attributes);
    shader->samplers_ = std::move(samplers);
    shader->uniforms_ = std::move(uniforms);
    return shader;
}

std::shared_ptr<WDShader>
WDShader::createWithVertexShaderStr(const std::string& vertex, const std::string& fragment,
                                    const std::vector<std::string>& attributeNames,
                                    const std::vector<std::string>& uniformNames) {
    // The shader is made first so its lists can be filled during binding; program_ is set only at
    // the end, so on failure its destructor deletes nothing and the program is removed once, by
    // deleteShaderObjects. Lists exist only for non-empty name lists; otherwise the accessors
    // return the shared empty list.
    std::shared_ptr<WDShader> shader(new WDShader());
    if (!attributeNames.empty()) shader->attributes_.emplace();
    if (!uniformNames.empty()) shader->uniforms_.emplace();

    const GLuint program = glCreateProgram();
    GLuint vertexShader = 0, fragmentShader = 0;
    if (!compileShaderSource(vertexShader, GL_VERTEX_SHADER, vertex) ||
        !compileShaderSource(fragmentShader, GL_FRAGMENT_SHADER, fragment)) {
        deleteShaderObjects(vertexShader, fragmentShader, program);
        return nullptr;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    for (size_t i = 0; i < attributeNames.size(); ++i) {
        glBindAttribLocation(program, static_cast<GLuint>(i), attributeNames[i].c_str());
        auto property = std::make_shared<WDShaderProperty>(attributeNames[i], 0);
        property->setIndex(static_cast<uint32_t>(i));
        // Place 2 makes the role depend on the name alone: "position", "coord", or other.
        property->setSpecType(attributeRole(attributeNames[i], 2));
        shader->attributes_->push_back(property);
    }
    if (!linkProgram(program)) {
        deleteShaderObjects(vertexShader, fragmentShader, program);
        return nullptr;
    }
    // With a map present, locationForUniform answers only from it.
    shader->uniformMap_.emplace();
    for (const auto& name : uniformNames) {
        const GLint location = uniformLocation(program, name);
        (*shader->uniformMap_)[name] = location;
        auto property = std::make_shared<WDShaderProperty>(name, 0);
        property->setIndex(static_cast<uint32_t>(location));
        shader->uniforms_->push_back(property);
    }
    deleteShaderObjects(vertexShader, fragmentShader, 0);
    shader->program_ = program;
    return shader;
}

std::shared_ptr<WDShader>
WDShader::createWithVertexShader(const std::string& vertexName, const std::string& fragmentName,
                                 const std::vector<std::string>& attributeNames,
                                 const std::vector<std::string>& uniformNames) {
    const auto resources = sys::Paths::resources();
    const GLuint program = glCreateProgram();
    GLuint vertexShader = 0, fragmentShader = 0;
    if (!compileShaderFile(vertexShader, GL_VERTEX_SHADER, resources / (vertexName + ".vsh")) ||
        !compileShaderFile(fragmentShader, GL_FRAGMENT_SHADER,
                           resources / (fragmentName + ".fsh"))) {
        deleteShaderObjects(vertexShader, fragmentShader, program);
        return nullptr;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    for (size_t i = 0; i < attributeNames.size(); ++i)
        glBindAttribLocation(program, static_cast<GLuint>(i), attributeNames[i].c_str());
    if (!linkProgram(program)) {
        deleteShaderObjects(vertexShader, fragmentShader, program);
        return nullptr;
    }
    // The shader is made only after a successful link, so failures return before any WDShader
    // exists.
    std::shared_ptr<WDShader> shader(new WDShader());
    shader->uniformMap_.emplace();
    for (const auto& name : uniformNames)
        (*shader->uniformMap_)[name] = uniformLocation(program, name);
    deleteShaderObjects(vertexShader, fragmentShader, 0);
    shader->program_ = program;
    return shader;
}

std::shared_ptr<WDShader> WDShader::createWithComputeShader(const std::string& source) {
    const GLuint program = glCreateProgram();
    GLuint shaderObject = 0;
    // The single source is compiled as a fragment shader and linked alone; no lists or map are
    // made, so uniform lookups go straight to GL.
    if (!compileShaderSource(shaderObject, GL_FRAGMENT_SHADER, source)) {
        deleteShaderObjects(0, shaderObject, program);
        return nullptr;
    }
    glAttachShader(program, shaderObject);
    if (!linkProgram(program)) {
        deleteShaderObjects(0, shaderObject, program);
        return nullptr;
    }
    deleteShaderObjects(0, shaderObject, 0);
    std::shared_ptr<WDShader> shader(new WDShader());
    shader->program_ = program;
    return shader;
}

WDShader::~WDShader() {
    if (program_ != 0) glDeleteProgram(program_);
}

void WDShader::use() const {
    if (program_ != 0) glUseProgram(program_);
}

const WDShaderPropertyList& WDShader::attributes() const { return listOrEmpty(attributes_); }
const WDShaderPropertyList& WDShader::samplers() const { return listOrEmpty(samplers_); }
const WDShaderPropertyList& WDShader::uniforms() const { return listOrEmpty(uniforms_); }

// Order of lookup: the map, when present, is final and gives 0 for a name it lacks; then the
// parsed lists through propertyForName, which also matches sampler and attribute names; then GL
// itself, whose -1 becomes 0xFFFFFFFF.
uint32_t WDShader::locationForUniform(const std::string& name) const {
    if (uniformMap_) {
        auto found = uniformMap_->find(name);
        return found == uniformMap_->end() ? 0 : static_cast<uint32_t>(found->second);
    }
    if (uniforms_) {
        if (auto property = propertyForName(name)) return property->index();
    }
    return static_cast<uint32_t>(uniformLocation(program_, name));
}

uint32_t WDShader::locationForAttribute(const std::string& name) const {
    // Explicit or parsed attributes give their bound index; otherwise GL is asked, and its -1
    // becomes 0xFFFFFFFF.
    if (auto property = findIn(attributes_, name)) return property->index();
    return static_cast<uint32_t>(glGetAttribLocation(program_, name.c_str()));
}

// Uniforms are searched first, then samplers, then attributes; the first property with that name
// is returned.
std::shared_ptr<WDShaderProperty> WDShader::propertyForName(const std::string& name) const {
    if (auto property = findIn(uniforms_, name)) return property;
    if (auto property = findIn(samplers_, name)) return property;
    return findIn(attributes_, name);
}

void WDShader::freeGLResources() {
    if (program_ != 0) glDeleteProgram(program_);
    // Zeroing program_ keeps the destructor from deleting the program a second time.
    program_ = 0;
}
