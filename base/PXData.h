#pragma once

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Launch state and device facts: the painting to reopen at start, the
// interface language code, a model test, the screen in pixels and memory
// figures for diagnosis.
class PXData {
public:
    static std::shared_ptr<PXData> Instance();

    // The painting opened last ("kLastOpenDocumentName"), read afresh.
    [[nodiscard]] std::optional<std::string> lastOpenDocumentName() const;
    // nullopt removes the name.
    void setLastOpenDocumentName(std::optional<std::string> name);

    // 0 English (and anything unknown), 1 Simplified Chinese, 2 Traditional
    // Chinese, 3 Japanese, 4 Korean, from the first preferred language.
    [[nodiscard]] static int32_t localizeType();
    // Logs "platform: <machine model>, <system name and version>".
    static void printPlatform();
    // Whether the oil medium may use its shorter smoothing on this model.
    [[nodiscard]] static bool isIphoneTypeSupport();
    // The rule isIphoneTypeSupport applies to a model identifier.
    [[nodiscard]] static bool isIphoneTypeSupportedIdentifier(std::string_view identifier);
    // The screen in pixels in the present orientation.
    [[nodiscard]] static gfx::Size paintingSize();
    // Memory figures of the machine and of this process, logged.
    static void logMemoryInfo();
    static void logUsedMemory();

    [[nodiscard]] bool ipadAlbamShowLanscape() const { return ipadAlbamShowLanscape_; }
    void setIpadAlbamShowLanscape(bool value) { ipadAlbamShowLanscape_ = value; }

private:
    bool ipadAlbamShowLanscape_ = false;
};
