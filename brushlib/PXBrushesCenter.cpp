/*
 * Holds the process-wide brush catalogue. shareInstance() builds it once under a mutex: it
 * installs the library services, creates the center and builds the whole brush list. Only then
 * does it publish the pointer with release order, so other threads see a finished catalogue.
 * brushes() turns each canonical generator (one per stampClasses() name, same order) into a brush
 * configured by that generator, so list positions match catalogue positions. availableBrushNum
 * counts the brushes before the first eraser.
 */
#include "brushlib/PXBrushesCenter.h"

#include "brush/WDBrush.h"
#include "brushlib/BrushLibraryServices.h"
#include "brushlib/BrushRows.h"
#include "brushlib/PXBrushDefinition.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int32_t kEraserBrushType = 2000;

std::vector<std::string> catalogueClassNames() {
    std::vector<std::string> names;
    // PXPattern0 to PXPattern47 open the catalogue and take positions 0 to 47.
    for (int number = 0; number < 48; ++number)
        names.push_back("PXPattern" + std::to_string(number));
    const char* const rest[] = {
        "PXGrainPencil", "PXCarbonPencil", "PXSandPencil", "PXMaobi", "PXShuixing", "PXPixelPen",
        "PXCrayon", "PXXianwei", "PXCumao", "PXColorInk", "PXQibi", "PXDryColor", "PXPlaydoh",
        "PXOilPaint", "PXFenbi", "PXSmudge", "PXScrap", "PXGangbi", "PXGangbiTwo",
        "PXWatercolorDry", "PXWaterColorWet", "PXMakerOne", "PXMarkerwet", "PXPengqiangTwo",
        "PXPengqiang", "PXRulerBrush", "PXCompassBrush", "PXColorFill", "PXBezierColorFill",
        "PXScissor", "PXGradient", "PXTextBrush", "PXEraser", "PXClearEraser", "PXShapeBrush",
        // The writing series.
        "PXWritingPi", "PXWritingPii", "PXWritingPiii", "PXWritingPiiii", "PXWritingMi",
        "PXWritingMii", "PXWritingMiii", "PXWritingMiiii", "PXWritingMv", "PXWritingSi",
        "PXWritingSii", "PXWritingSiii", "PXWritingSiiii", "PXWritingSv", "PXWritingKi",
        "PXWritingKii", "PXWritingKiii", "PXWritingKiiii", "PXWritingKv", "PXWritingHi",
        "PXWritingHii", "PXWritingHiii", "PXWritingHiiii", "PXWritingHv", "PXWritingBi",
        "PXWritingBii", "PXWritingBiii",
        // The watercolour series: Zii first, Zi last.
        "PXWatercolorZii", "PXWatercolorSi", "PXWatercolorSii", "PXWatercolorSiii",
        "PXWatercolorSiiii", "PXWatercolorSv", "PXWatercolorRi", "PXWatercolorRii",
        "PXWatercolorRiii", "PXWatercolorRiiii", "PXWatercolorRv", "PXWatercolorDi",
        "PXWatercolorDii", "PXWatercolorDiii", "PXWatercolorDiiii", "PXWatercolorDv",
        "PXWatercolorBi", "PXWatercolorBii", "PXWatercolorBiii", "PXWatercolorBiiii",
        "PXWatercolorBv", "PXWatercolorCi", "PXWatercolorCii", "PXWatercolorCiii",
        "PXWatercolorCiiii", "PXWatercolorCv", "PXWatercolorZi",
        // The powders close the catalogue.
        "PXPowderi", "PXPowderii", "PXPowderiii", "PXPowderiiii", "PXPowderv", "PXPowderWi",
        "PXPowderWii", "PXPowderWiii", "PXPowderWiiii", "PXPowderWv"};
    for (const char* name : rest)
        names.emplace_back(name);
    return names;
}

// Stored only after the brushes are built; read without the lock on the fast path.
std::atomic<PXBrushesCenter*> published{nullptr};
// The catalogue whose brushes this thread is building right now.
thread_local PXBrushesCenter* underConstruction = nullptr;

} // namespace

PXBrushesCenter& PXBrushesCenter::shareInstance() {
    if (auto* center = published.load(std::memory_order_acquire)) return *center;
    // A listener on the building thread gets the unfinished center here instead of locking again
    // the non-recursive mutex it already holds.
    if (underConstruction) return *underConstruction;
    static std::mutex creation;
    std::lock_guard lock(creation);
    // Checked again under the lock: a thread that waited while another built the catalogue returns
    // that one instead of building a second.
    if (auto* center = published.load(std::memory_order_acquire)) return *center;
    installBrushLibraryServices();
    // Never released: the catalogue lives as long as the process.
    auto* center = new PXBrushesCenter();
    underConstruction = center;
    // If the build throws, the thread-local mark is cleared and nothing is published, so a later
    // call starts over.
    try {
        (void)center->brushes();
    } catch (...) {
        underConstruction = nullptr;
        throw;
    }
    underConstruction = nullptr;
    published.store(center, std::memory_order_release);
    return *center;
}

const std::vector<std::string>& PXBrushesCenter::stampClasses() {
    static const std::vector<std::string> names = catalogueClassNames();
    return names;
}

std::vector<std::shared_ptr<WDStampGenerator>>& PXBrushesCenter::canonicalGenerators() {
    // The flag, not an empty vector, records that the generators were made, so they are made at
    // most once.
    if (generatorsMade_) return canonicalGenerators_;
    generatorsMade_ = true;
    for (const auto& name : stampClasses()) {
        auto generator = PXBrushDefinition::generatorWithClassName(name);
        // Each generator is randomized when made and again before each brush is built from it in
        // brushes().
        generator->randomize();
        canonicalGenerators_.push_back(std::move(generator));
    }
    return canonicalGenerators_;
}

PXBrushesCenter::BrushList PXBrushesCenter::brushes() {
    if (brushes_) return brushes_;
    // The empty list is stored first: a listener that asks for the brushes
    // while they are made gets this list, not a second build.
    auto list = std::make_shared<std::vector<std::shared_ptr<WDBrush>>>();
    brushes_ = list;
    const auto& generators = canonicalGenerators();
    list->reserve(generators.size());
    for (const auto& generator : generators) {
        generator->randomize();
        auto brush = WDBrush::brushWithGenerator(generator);
        generator->configureBrush(*brush);
        list->push_back(std::move(brush));
    }
    return list;
}

void PXBrushesCenter::setBrushes(BrushList brushes) { brushes_ = std::move(brushes); }

int64_t PXBrushesCenter::availableBrushNum() {
    if (availableBrushNum_ != 0) return availableBrushNum_;
    for (const auto& brush : *brushes()) {
        // Example: brushes A, B, eraser, C give 2. A list opening with an eraser gives 0, which
        // counts as uncounted and is counted again on each call.
        if (brush->brushType() == kEraserBrushType) break;
        ++availableBrushNum_;
    }
    return availableBrushNum_;
}
