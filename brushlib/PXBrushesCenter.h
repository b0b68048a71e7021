#pragma once

// The brush catalogue: the fixed, ordered list of the definitions a user
// can choose, and one configured brush per definition, built once for the
// process. The active state adopts the very brush list; the choosers and
// the brush bar filter it, always in catalogue order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WDBrush;
class WDStampGenerator;

class PXBrushesCenter {
public:
    using BrushList = std::shared_ptr<std::vector<std::shared_ptr<WDBrush>>>;

    // The one catalogue, made on the first call with its whole brush list.
    // A call made while that list is being built (from a listener of the
    // notifications the build posts) gets the catalogue being built.
    static PXBrushesCenter& shareInstance();

    // The class names of the catalogue, in order; the same array every call.
    [[nodiscard]] static const std::vector<std::string>& stampClasses();

    // One generator per catalogue class, in order; made on first request.
    [[nodiscard]] std::vector<std::shared_ptr<WDStampGenerator>>& canonicalGenerators();
    // The configured brushes, brush i on canonicalGenerators()[i]; made on
    // first request while none is set.
    [[nodiscard]] BrushList brushes();
    // Replaces the list; none makes the next brushes() build new brushes on
    // the same generators.
    void setBrushes(BrushList brushes);

    // How many brushes precede the first eraser (brush type 2000), or the
    // whole list when there is none. 0 counts as not yet counted.
    [[nodiscard]] int64_t availableBrushNum();
    [[nodiscard]] int64_t extBrushNum() const { return 6; }

    PXBrushesCenter() = default;
    PXBrushesCenter(const PXBrushesCenter&) = delete;
    PXBrushesCenter& operator=(const PXBrushesCenter&) = delete;

private:
    std::vector<std::shared_ptr<WDStampGenerator>> canonicalGenerators_;
    bool generatorsMade_ = false;
    int64_t availableBrushNum_ = 0;
    BrushList brushes_;
};
