#pragma once

// A stroke path stores its brush by identifier. Turning an identifier into a
// brush, and a brush into its identifier, belongs to the brush side (the
// active state's brush list), which installs both functions here; until it
// does, paths keep the identifier they read and resolve it later, and a
// brush's identifier is its own uuid, so a path written early keeps its
// brush.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class WDBrush;

// Answers the brush for an identifier (none when the file had no identifier).
using WDBrushResolver =
    std::function<std::shared_ptr<WDBrush>(const std::optional<std::string>& identifier)>;
using WDBrushIdentifier = std::function<std::optional<std::string>(const WDBrush& brush)>;

// Either may be empty: an empty resolver removes it, an empty identifier
// function restores the default (the brush's uuid). Safe from any thread.
void setPathBrushLookup(WDBrushResolver resolver, WDBrushIdentifier identifier);
[[nodiscard]] bool hasPathBrushResolver();
// Nothing without a resolver.
[[nodiscard]] std::shared_ptr<WDBrush>
pathBrushWithID(const std::optional<std::string>& identifier);
// The installed function's answer, else the brush's uuid.
[[nodiscard]] std::optional<std::string> pathBrushIdentifier(const WDBrush& brush);
