/*
 * Copies the table text byte by byte, turning every ";" into "," including inside strings. Outside
 * strings, it drops a comma that stands before "]" or "}", skipping any whitespace between them.
 * Escaped bytes are copied as pairs, so an escaped quote cannot end a string.
 */
#include "engine/shaders/TableText.h"

#include <cctype>

std::string normalisedTableText(std::string_view text) {
    std::string json;
    json.reserve(text.size());
    bool inString = false;
    auto byteAt = [&text](size_t i) { return text[i] == ';' ? ',' : text[i]; };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = byteAt(i);
        if (inString) {
            json += c;
            if (c == '\\' && i + 1 < text.size()) {
                json += byteAt(++i);
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') inString = true;
        // Whitespace after the dropped comma is kept, so "[1, 2,\n]" becomes "[1, 2\n]".
        if (c == ']' || c == '}') {
            size_t end = json.size();
            while (end > 0 && std::isspace(static_cast<unsigned char>(json[end - 1])))
                --end;
            if (end > 0 && json[end - 1] == ',') json.erase(end - 1, 1);
        }
        json += c;
    }
    return json;
}
