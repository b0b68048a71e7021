/*
 * Builds the GLSL source files and the program table file that the resource generator writes, both
 * taken from the engine's built-in data. The built-in program table text is parsed once into
 * entries. allShaderTexts walks the "brush" pair and then each entry's vertex and fragment names,
 * looking each up in the built-in source map, and programTableFile turns the same entries back
 * into indented JSON. Each result sits in a function-local static, so it is built on first call,
 * and a parse or lookup failure throws std::logic_error at that point.
 */
#include "tools/resgen/ShaderTexts.h"

#include "engine/shaders/ProgramTable.h"
#include "engine/shaders/ShaderSources.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace resgen {

namespace {

// A name and stage with no built-in source throws instead of giving an empty file. The extension
// follows the stage, so "brush" as a vertex stage becomes "brush.vsh".
ShaderText fromBuiltIn(const std::string& name, ShaderStage stage) {
    const auto& sources = builtInShaderSources();
    const auto found = sources.find(shaderSourceKey(name, stage));
    if (found == sources.end()) throw std::logic_error("no built-in source for " + name);
    const char* extension = stage == ShaderStage::Vertex ? ".vsh" : ".fsh";
    return {name, name + extension, compilableShaderText(found->second)};
}

// Parsed once on first use; an error in the built-in table text throws with its description rather
// than leaving the list empty.
const std::vector<ProgramTableEntry>& programs() {
    static const std::vector<ProgramTableEntry> entries = [] {
        auto table = parseProgramTable(builtInProgramTableText());
        if (!table) throw std::logic_error(table.error().description());
        return table.value();
    }();
    return entries;
}

} // namespace

const std::vector<ShaderText>& allShaderTexts() {
    // The brush preview compiles the "brush" program from these files, and
    // the file loader of the shader registry every program.
    static const std::vector<ShaderText> texts = [] {
        std::vector<ShaderText> all;
        // File names already added, so a source named by several programs, or by "brush" and the
        // table alike, is written once; the first add wins, which keeps the brush pair at the
        // front.
        std::set<std::string> written;
        auto add = [&](const std::string& name, ShaderStage stage) {
            ShaderText text = fromBuiltIn(name, stage);
            if (written.insert(text.file).second) all.push_back(std::move(text));
        };
        add("brush", ShaderStage::Vertex);
        add("brush", ShaderStage::Fragment);
        for (const auto& entry : programs()) {
            add(entry.vertex, ShaderStage::Vertex);
            add(entry.fragment, ShaderStage::Fragment);
        }
        return all;
    }();
    return texts;
}

const ShaderText& programTableFile() {
    static const ShaderText file = [] {
        // ordered_json keeps keys in insertion order, so programs come out in table order, each
        // with vertex, fragment, attributes and uniforms in that order; a repeated program name
        // would overwrite its first slot. dump(2) indents by two spaces, and a newline ends the
        // file.
        nlohmann::ordered_json root = nlohmann::ordered_json::object();
        for (const auto& entry : programs())
            root[entry.name] = {{"vertex", entry.vertex},
                                {"fragment", entry.fragment},
                                {"attributes", entry.attributes},
                                {"uniforms", entry.uniforms}};
        return ShaderText{"Shaders.json", "Shaders.json", root.dump(2) + "\n"};
    }();
    return file;
}

} // namespace resgen
