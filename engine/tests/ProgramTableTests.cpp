/*
 * Checks the built-in program table and shader sources. The table text is parsed into entries, and
 * each entry names a vertex and a fragment source. `shaderSourceKey` turns each name into a key of
 * `builtInShaderSources`, and `compilableShaderText` makes a stored source ready for
 * `WDShader::parseShaderStr`. The tests pin the entry and source counts, require every entry's
 * sources to exist and every source to be used, and require the table's name lists to match what
 * the sources declare. The reader must accept trailing separators and reject damaged text, and
 * stored sources must keep the `__bool` prefix that compiling strips.
 */
#include "engine/WDShader.h"
#include "engine/shaders/ProgramTable.h"
#include "engine/shaders/ShaderSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Parse failure is recorded by EXPECT and an empty table returned, because gtest ASSERT macros
// need a void function; callers' loops then just do nothing.
std::vector<ProgramTableEntry> builtInTable() {
    auto table = parseProgramTable(builtInProgramTableText());
    EXPECT_TRUE(table.ok());
    return table.ok() ? table.value() : std::vector<ProgramTableEntry>{};
}

// Linear search; returns the first entry with the name, or null if there is none.
const ProgramTableEntry* entryNamed(const std::vector<ProgramTableEntry>& table,
                                    std::string_view name) {
    auto found = std::find_if(table.begin(), table.end(),
                              [name](const auto& entry) { return entry.name == name; });
    return found == table.end() ? nullptr : &*found;
}

TEST(ProgramTable, StoredTextParsesToSeventyProgramsWithTheirSources) {
    const auto table = builtInTable();
    // Each entry must find both its vertex and fragment source under the derived keys.
    ASSERT_EQ(table.size(), 70u);
    const auto& sources = builtInShaderSources();
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(sources.contains(shaderSourceKey(entry.vertex, ShaderStage::Vertex)));
        EXPECT_TRUE(sources.contains(shaderSourceKey(entry.fragment, ShaderStage::Fragment)));
    }
}

TEST(ProgramTable, StoredTextUsesSemicolonsAndTrailingSeparators) {
    const auto text = builtInProgramTableText();
    // The stored text has no commas at all: lists are separated by semicolons, including after the
    // last item.
    EXPECT_EQ(text.find(','), std::string_view::npos);
    EXPECT_NE(text.find(R"(["inPosition"; "inTexcoord"; "alpha";])"), std::string_view::npos);
    // A separator before the root's closing brace.
    const auto lastBrace = text.rfind('}');
    // Searches backward from just before the last brace, skipping spaces and newlines, so for text
    // ending `};\n}` it lands on the `;`.
    const auto lastSeparator = text.find_last_not_of(" \n", lastBrace - 1);
    EXPECT_EQ(text[lastSeparator], ';');
}

TEST(ProgramTable, EveryBuiltInSourceIsUsedByAProgram) {
    const auto& sources = builtInShaderSources();
    // 85 sources, 17 of them vertex, leave 68 fragment sources for 70 programs, so some programs
    // share sources.
    EXPECT_EQ(sources.size(), 85u);
    size_t vertexCount = 0;
    for (const auto& [key, text] : sources)
        if (key.ends_with("VertexShader")) ++vertexCount;
    EXPECT_EQ(vertexCount, 17u);

    std::set<std::string> used;
    for (const auto& entry : builtInTable()) {
        used.insert(shaderSourceKey(entry.vertex, ShaderStage::Vertex));
        used.insert(shaderSourceKey(entry.fragment, ShaderStage::Fragment));
    }
    for (const auto& [key, text] : sources)
        EXPECT_TRUE(used.contains(key)) << key;
}

TEST(ProgramTable, ProgramsPairTheNamedSources) {
    const auto table = builtInTable();
    struct Case {
        const char* program;
        const char* vertex;
        const char* fragment;
    };
    // Program names need not match source names, and one source can serve several programs:
    // playdohPaint uses the oilPaint vertex source.
    const Case cases[] = {
        {"grain-merge", "blit", "grainMerge"},         {"color", "brush", "wetColor"},
        {"patternPaint", "brush", "patternImageMask"}, {"fboCopy", "copyFBO", "straightBlit"},
        {"areaBlitW", "blitConv8", "areaBlit"},        {"meanBlur", "textureRender", "meanBlur"},
        {"oilPaint", "oilPaint", "oilPaint"},          {"playdohPaint", "oilPaint", "playdohPaint"},
    };
    for (const auto& c : cases) {
        const auto* entry = entryNamed(table, c.program);
        ASSERT_NE(entry, nullptr) << c.program;
        EXPECT_EQ(entry->vertex, c.vertex);
        EXPECT_EQ(entry->fragment, c.fragment);
    }
}

// The name lists of the table repeat what the sources declare.
TEST(ProgramTable, NameListsAgreeWithTheSourceDeclarations) {
    const auto& sources = builtInShaderSources();
    for (const auto& entry : builtInTable()) {
        SCOPED_TRACE(entry.name);
        // Both stages parse into the same lists. Attributes are compared as an ordered vector,
        // while samplers and uniforms are compared as one set, so order and a uniform declared in
        // both stages do not matter.
        WDShaderPropertyList attributes, samplers, uniforms;
        for (const auto& [name, stage] : {std::pair{entry.vertex, ShaderStage::Vertex},
                                          std::pair{entry.fragment, ShaderStage::Fragment}})
            WDShader::parseShaderStr(compilableShaderText(sources.at(shaderSourceKey(name, stage))),
                                     attributes, samplers, uniforms);
        std::vector<std::string> attributeNames;
        for (const auto& property : attributes)
            attributeNames.push_back(property->name());
        EXPECT_EQ(attributeNames, entry.attributes);
        std::set<std::string> declared;
        for (const auto& property : samplers)
            declared.insert(property->name());
        for (const auto& property : uniforms)
            declared.insert(property->name());
        EXPECT_EQ(declared, std::set<std::string>(entry.uniforms.begin(), entry.uniforms.end()));
    }
}

TEST(ProgramTable, ReaderAcceptsTrailingSeparatorsAndRejectsDamage) {
    // Accepted: a trailing semicolon after the last list item and after the last entry, and an
    // empty uniform list.
    auto good = parseProgramTable(R"({"a": {"vertex": "blit"; "fragment": "blit";
        "attributes": ["inPosition"; "inTexcoord";]; "uniforms": [];};})");
    ASSERT_TRUE(good.ok());
    ASSERT_EQ(good->size(), 1u);
    EXPECT_EQ(good->front().attributes, (std::vector<std::string>{"inPosition", "inTexcoord"}));

    // Rejected in turn: empty text, an unclosed brace, an array root, an entry without a fragment,
    // a non-string vertex and a non-string uniform.
    for (const char* bad : {"", "{", "[1; 2]", R"({"a": {"vertex": "blit"}})",
                            R"({"a": {"vertex": 1; "fragment": "blit"}})",
                            R"({"a": {"vertex": "v"; "fragment": "f"; "uniforms": [3]}})"}) {
        auto result = parseProgramTable(bad);
        EXPECT_FALSE(result.ok()) << bad;
    }
}

TEST(ShaderSources, KeysUpperCaseTheFirstCharacter) {
    // The key is "k", then the name with its first character upper-cased and the rest kept, then
    // the stage and "Shader".
    EXPECT_EQ(shaderSourceKey("blit", ShaderStage::Vertex), "kBlitVertexShader");
    EXPECT_EQ(shaderSourceKey("grainMerge", ShaderStage::Fragment), "kGrainMergeFragmentShader");
    EXPECT_EQ(shaderSourceKey("copyFBO", ShaderStage::Vertex), "kCopyFBOVertexShader");
}

TEST(ShaderSources, StoredTextsWriteBoolWithAPrefixThatCompilingDeletes) {
    const auto& stored = builtInShaderSources().at("kCompositeWithMaskFragmentShader");
    EXPECT_NE(stored.find("uniform __bool lockAlpha"), std::string::npos);
    EXPECT_NE(compilableShaderText(stored).find("uniform bool lockAlpha"), std::string::npos);
    // Every "__" is deleted, including runs of two in a row.
    EXPECT_EQ(compilableShaderText("a__b____c"), "abc");
    for (const auto& [key, text] : builtInShaderSources()) {
        const auto compiled = compilableShaderText(text);
        // Every bool keyword is stored with the prefix.
        size_t plain = 0, prefixed = 0;
        // The search restarts one character after each hit, so overlapping positions are not
        // skipped.
        for (size_t at = text.find("bool"); at != std::string::npos;
             at = text.find("bool", at + 1)) {
            // The check at >= 2 keeps the compare from reading before the start of the text.
            if (at >= 2 && text.compare(at - 2, 2, "__") == 0)
                ++prefixed;
            else
                ++plain;
        }
        // A bool with no prefix fails the check, and no "__" may survive compiling.
        EXPECT_EQ(plain, 0u) << key;
        EXPECT_EQ(compiled.find("__"), std::string::npos) << key;
    }
}

} // namespace
