#pragma once

// The process-wide current state that every screen, tool and the painting
// consult: the brush list (the catalogue's own list) and the brush each tool
// paints with, the current brush of each tool button, the four drawing tools
// and the active one, the paint colour, the colour list and swatches, and
// the modes the main screen sets. Changes are announced on the default
// notification centre (object none) and the colour settings are kept in the
// user defaults.
//
// Main thread only. The code is split by topic: this class's brush list and
// selection (WDActiveState+Brushes.cpp), its start-up and tools
// (WDActiveState.cpp), colours (WDActiveState+Colors.cpp) and the link to
// the brush catalogue (WDActiveState+Catalogue.cpp).

#include "platform/gfx/Geometry.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class WDAreaTool;
class WDBrush;
class WDColor;
class WDEraserTool;
class WDFreehandTool;
class WDPenTool;
class WDStampGenerator;
class WDTool;

using WDBrushList = std::vector<std::shared_ptr<WDBrush>>;

inline constexpr const char* WDActiveBrushDidChange = "WDActiveBrushDidChange";
inline constexpr const char* WDBrushAddedNotification = "WDBrushAddedNotification";
inline constexpr const char* WDBrushDeletedNotification = "WDBrushDeletedNotification";
inline constexpr const char* WDActiveToolDidChange = "WDActiveToolDidChange";
inline constexpr const char* WDActivePaintColorDidChange = "WDActivePaintColorDidChange";
inline constexpr const char* WDColorFillTypeChangedNotification =
    "WDColorFillTypeChangedNotification";
inline constexpr const char* WDAreaModeChangedNotification = "WDAreaModeChangedNotification";
inline constexpr const char* WDAreaIsReversedNotification = "WDAreaIsReversedNotification";
inline constexpr const char* WDAreaPenTypeChangedNotification = "WDAreaPenTypeChangedNotification";
inline constexpr const char* WDPathPenTypeChangedNotification = "WDPathPenTypeChangedNotification";

class WDActiveState {
public:
    // The index that means "not in the list", also as stored.
    static constexpr uint64_t kNotFound = std::numeric_limits<int64_t>::max();
    // The leading colours of the list that the palette keeps fixed.
    static constexpr uint64_t kColorDefaultCount = 54;

    // The one instance, built on first use. A caller reached from a
    // notification that the build posts gets the instance being built.
    static WDActiveState& sharedInstance();
    // Ends the instance so that the next sharedInstance() builds a new one
    // from the user defaults, as the next launch would.
    static void resetSharedForTesting();

    ~WDActiveState();
    WDActiveState(const WDActiveState&) = delete;
    WDActiveState& operator=(const WDActiveState&) = delete;

    // --- Brush list and lookups ----------------------------------------------

    [[nodiscard]] const std::shared_ptr<WDBrushList>& brushes() const { return brushes_; }
    void setBrushes(std::shared_ptr<WDBrushList> brushes);
    [[nodiscard]] uint64_t brushesCount() const;
    // None when the index is not below the count.
    [[nodiscard]] std::shared_ptr<WDBrush> brushAtIndex(uint64_t index) const;
    // The brush registered under the identifier, else the first brush of
    // the list (also when no identifier is given).
    [[nodiscard]] std::shared_ptr<WDBrush>
    brushWithID(const std::optional<std::string>& identifier) const;
    // The index of brush() by identity, or kNotFound.
    [[nodiscard]] uint64_t indexOfActiveBrush();
    // The first brush of the list with the type, or none.
    [[nodiscard]] std::shared_ptr<WDBrush> brushWithType(int32_t type) const;

    // First brush of a fixed type, looked up again on each call while none.
    std::shared_ptr<WDBrush> eraserBrush();
    std::shared_ptr<WDBrush> shapeBrush();
    std::shared_ptr<WDBrush> watercolorBrush();
    std::shared_ptr<WDBrush> dryBrush();
    std::shared_ptr<WDBrush> wetBrush();
    std::shared_ptr<WDBrush> gangbiOneBrush();
    std::shared_ptr<WDBrush> gangbiTwoBrush();
    std::shared_ptr<WDBrush> gangbiAllBrush();
    std::shared_ptr<WDBrush> markerBrush();
    std::shared_ptr<WDBrush> markerOneBrush();
    std::shared_ptr<WDBrush> markerWetBrush();
    std::shared_ptr<WDBrush> penqiangBrush();
    std::shared_ptr<WDBrush> penqiangBrushWet();
    std::shared_ptr<WDBrush> penqiangBrushDry();

    // Built once, from the list as it is at the first call.
    const WDBrushList& brushesTools();
    const WDBrushList& eraserTools();
    const WDBrushList& smudgeTools();
    const WDBrushList& rulerTools();
    // By the generator's sub type, which users cannot change.
    const WDBrushList& writingBrushes();
    const WDBrushList& watercolorBrushes();
    const WDBrushList& airBrushes();
    const WDBrushList& patternBrushes();
    [[nodiscard]] WDBrushList brushesWithToolType(int32_t type) const;
    [[nodiscard]] WDBrushList brushesWithSubType(int32_t type) const;
    // Rebuilt while empty.
    const WDBrushList& maskBrushes();

    [[nodiscard]] static bool isWetBrush(const WDBrush& brush);
    std::shared_ptr<WDBrush> groupBrush(const std::shared_ptr<WDBrush>& brush);
    [[nodiscard]] uint64_t availableBrushNum() const;

    // --- Current brushes ------------------------------------------------------

    // The erase brush in erase mode, else the paint brush; a missing one is
    // filled from the other mode (announced).
    std::shared_ptr<WDBrush> brush();
    [[nodiscard]] const std::shared_ptr<WDBrush>& paintBrush() const { return paintBrush_; }
    [[nodiscard]] const std::shared_ptr<WDBrush>& eraseBrush() const { return eraseBrush_; }
    void selectBrush(const std::shared_ptr<WDBrush>& brush);
    void selectBrushWithType(int32_t type);
    // Out of range: logged, nothing changes.
    void selectBrushAtIndex(uint64_t index);
    void activateBrushTool();
    // Keeps the type of the brush in use for the next start: under the
    // eraser's key in erase mode, else as the paint brush that start-up
    // restores; either way as the brush in use, so that a start after
    // erasing erases again.
    void rememberBrushType();
    // Keeps what the person set on the brush (its size, opacity and the
    // colour it remembers) for the next start, under its brush type. Only
    // the list's own brushes are kept.
    void rememberBrushSettings(const std::shared_ptr<WDBrush>& brush);

    [[nodiscard]] const std::shared_ptr<WDBrush>& curBrush() const { return curBrush_; }
    [[nodiscard]] const std::shared_ptr<WDBrush>& currentMaskBrush() const {
        return currentMaskBrush_;
    }
    void setCurrentMaskBrush(std::shared_ptr<WDBrush> brush) {
        currentMaskBrush_ = std::move(brush);
    }

    // The stored brush, else the first brush of type 1, 2000, 61 or 2080.
    [[nodiscard]] std::shared_ptr<WDBrush> currentBasedBrush() const;
    [[nodiscard]] std::shared_ptr<WDBrush> currentEraserBrush() const;
    [[nodiscard]] std::shared_ptr<WDBrush> currentSmudgeBrush() const;
    [[nodiscard]] std::shared_ptr<WDBrush> currentAssistTool() const;
    void setCurrentBasedBrush(const std::shared_ptr<WDBrush>& brush);
    void setCurrentEraserBrush(const std::shared_ptr<WDBrush>& brush);
    void setCurrentSmudgeBrush(const std::shared_ptr<WDBrush>& brush);
    void setCurrentAssistTool(const std::shared_ptr<WDBrush>& brush);

    // --- Editing the list -------------------------------------------------------

    [[nodiscard]] bool canDeleteBrush() const;
    void deleteActiveBrush();
    void addBrush(const std::shared_ptr<WDBrush>& brush);
    void moveBrushAtIndex(uint64_t from, uint64_t to);
    void addTemporaryBrush(const std::shared_ptr<WDBrush>& brush);

    // The class names of the five generators random brushes are made on.
    [[nodiscard]] static const std::vector<std::string>& stampClasses();
    const std::vector<std::shared_ptr<WDStampGenerator>>& canonicalGenerators();
    // kNotFound for a class that is not a stamp class.
    [[nodiscard]] static uint64_t indexForGeneratorClass(std::string_view className);
    void setCanonicalGenerator(const std::shared_ptr<WDStampGenerator>& generator);

    // --- Persistence --------------------------------------------------------------

    void saveBrushes();
    void mapBrushes();
    void configureBrushes();
    void initializeBrushesInCenter();
    void saveStatus();

    // --- Tools ------------------------------------------------------------------------

    const std::vector<std::shared_ptr<WDTool>>& tools();
    std::shared_ptr<WDFreehandTool> brushTool();
    std::shared_ptr<WDEraserTool> eraserTool();
    std::shared_ptr<WDPenTool> penTool();
    std::shared_ptr<WDAreaTool> areaTool();
    [[nodiscard]] std::shared_ptr<WDTool> activeTool() const { return activeTool_.lock(); }
    void setActiveTool(const std::shared_ptr<WDTool>& tool);
    void resetActiveTool();
    std::shared_ptr<WDTool> toolForBrush(const std::shared_ptr<WDBrush>& brush);
    bool isToolBrush();
    bool isToolEraser();
    bool isToolPen();
    bool isToolArea();
    bool isToolPainting();
    [[nodiscard]] bool eraseMode() const;

    // --- Colours ----------------------------------------------------------------------

    [[nodiscard]] const std::shared_ptr<WDColor>& paintColor() const { return paintColor_; }
    // Writes and announces on every call, also with the same colour.
    void setPaintColor(const std::shared_ptr<WDColor>& color);
    [[nodiscard]] static std::shared_ptr<WDColor> defaultPaintColor();
    const std::vector<std::shared_ptr<WDColor>>& paintColorsArray();
    void setupColors();
    void addColor(const std::shared_ptr<WDColor>& color);
    // Out of range: logged, nothing changes.
    void removeColorAt(uint64_t index);
    // Out of range: logged, none.
    std::shared_ptr<WDColor> paintColorAtIndex(uint64_t index);
    void savePaintColors();
    [[nodiscard]] static uint64_t colorDefaultCount() { return kColorDefaultCount; }
    // The 52 colours of a new installation.
    [[nodiscard]] static std::vector<std::shared_ptr<WDColor>> defaultColors();

    [[nodiscard]] std::shared_ptr<WDColor> swatchAtIndex(uint64_t index) const;
    // No colour removes the entry.
    void setSwatch(const std::shared_ptr<WDColor>& color, uint64_t index);
    void saveSwatches();

    [[nodiscard]] const std::shared_ptr<WDColor>& oilColor() const { return oilColor_; }
    void setOilColor(std::shared_ptr<WDColor> color) { oilColor_ = std::move(color); }

    // --- Modes and sizes ----------------------------------------------------------------

    [[nodiscard]] int32_t colorFillType() const { return colorFillType_; }
    void setColorFillType(int32_t type);
    [[nodiscard]] int32_t areaMode() const { return areaMode_; }
    void setAreaMode(int32_t mode);
    [[nodiscard]] bool areaIsReversed() const { return areaIsReversed_; }
    void setAreaIsReversed(bool reversed);
    [[nodiscard]] int32_t areaPenType() const { return areaPenType_; }
    void setAreaPenType(int32_t type);
    [[nodiscard]] int32_t pathPenType() const { return pathPenType_; }
    void setPathPenType(int32_t type);
    [[nodiscard]] gfx::Size openPaintingSize() const { return openPaintingSize_; }
    // A size with both sides zero is ignored.
    void setOpenPaintingSize(gfx::Size size);
    [[nodiscard]] const std::string& deviceID() const { return deviceID_; }

private:
    WDActiveState() = default;
    void init();

    // Start-up steps of the brush side.
    void restorePaintAndEraseBrushes();
    void restoreToolBrushes();
    // The brush of `candidates` whose type is stored under a tool key.
    [[nodiscard]] static std::shared_ptr<WDBrush> storedToolBrush(const char* key,
                                                                  const WDBrushList& candidates);
    // What the person set on the list's brushes, and the eraser when one
    // was in use, as the last run left them.
    void restoreBrushSettings();
    void restoreBrushInUse();
    void rememberBrushInUse(const WDBrush& brush);
    void restoreColors();
    void restorePaintColor();
    // A stored colour dictionary with all four components, else none.
    [[nodiscard]] static std::shared_ptr<WDColor> colorFromStoredValue(const sys::Value& value);
    void restoreDeviceID();
    void installBrushServices();

    // The shared steps of the three selections; recordIndex writes the
    // brush type of the selection by index.
    void makeBrushCurrent(const std::shared_ptr<WDBrush>& brush, bool setCurBrush,
                          bool recordIndex);
    void stopObservingBrush(const std::shared_ptr<WDBrush>& brush);
    void observeBrush(const std::shared_ptr<WDBrush>& brush);

    std::shared_ptr<WDBrush> cachedBrush(std::shared_ptr<WDBrush>& cache, int32_t type);
    const WDBrushList& cachedToolList(std::optional<WDBrushList>& cache, int32_t toolType);
    const WDBrushList& cachedGroupList(std::optional<WDBrushList>& cache, int32_t subType);
    void setCurrentToolBrush(std::shared_ptr<WDBrush>& slot, const std::shared_ptr<WDBrush>& brush,
                             const char* key);
    [[nodiscard]] std::optional<uint64_t> indexOf(const WDBrush* brush) const;
    void post(const char* name, sys::Dictionary userInfo = {});

    std::shared_ptr<WDBrushList> brushes_ = std::make_shared<WDBrushList>();
    std::unordered_map<std::string, std::shared_ptr<WDBrush>> brushMap_;
    std::vector<std::shared_ptr<WDStampGenerator>> canonicalGenerators_;
    std::shared_ptr<WDBrush> paintBrush_;
    std::shared_ptr<WDBrush> eraseBrush_;
    std::shared_ptr<WDBrush> curBrush_;
    std::shared_ptr<WDBrush> currentBasedBrush_;
    std::shared_ptr<WDBrush> currentEraserBrush_;
    std::shared_ptr<WDBrush> currentSmudgeBrush_;
    std::shared_ptr<WDBrush> currentAssistTool_;
    std::shared_ptr<WDBrush> currentMaskBrush_;
    WDBrushList maskBrushes_;

    std::shared_ptr<WDBrush> eraserBrush_, shapeBrush_, watercolorBrush_, dryBrush_, wetBrush_,
        gangbiOneBrush_, gangbiTwoBrush_, gangbiAllBrush_, markerBrush_, markerOneBrush_,
        markerWetBrush_, penqiangBrush_, penqiangBrushWet_, penqiangBrushDry_;
    std::optional<WDBrushList> brushesTools_, eraserTools_, smudgeTools_, rulerTools_;
    std::optional<WDBrushList> writingBrushes_, watercolorBrushes_, airBrushes_, patternBrushes_;

    // Generator observations of the brushes made current, held per brush
    // object (a brush's identifier changes with every edit).
    struct BrushObservation {
        std::weak_ptr<WDBrush> brush;
        const WDBrush* address = nullptr;
        sys::NotificationCenter::Observation observation;
    };
    std::vector<BrushObservation> brushObservations_;

    std::vector<std::shared_ptr<WDTool>> tools_;
    std::weak_ptr<WDTool> activeTool_;

    std::shared_ptr<WDColor> paintColor_;
    std::optional<std::vector<std::shared_ptr<WDColor>>> settingColors_;
    std::map<std::string, std::shared_ptr<WDColor>> swatches_;
    std::shared_ptr<WDColor> oilColor_;
    std::string deviceID_;

    int32_t colorFillType_ = 0;
    int32_t areaMode_ = 0;
    bool areaIsReversed_ = false;
    int32_t areaPenType_ = 0;
    int32_t pathPenType_ = 0;
    gfx::Size openPaintingSize_{0, 0};
};
