#pragma once

#include "document/WDSimpleDocumentChange.h"
#include "platform/sys/Value.h"

#include <memory>
#include <optional>
#include <string>

// Names the device, system and journal version an editor started from, and
// decides whether this program can play that journal.
class WDStartEditing : public WDSimpleDocumentChange {
public:
    // The journal version this program writes and plays up to.
    static constexpr const char* kHistoryVersion = "1.0.7";

    static std::shared_ptr<WDStartEditing> startEditing();
    [[nodiscard]] static bool canPlayHistoryVersion(const std::string& version);

    [[nodiscard]] std::string className() const override { return "WDStartEditing"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;

    std::optional<std::string> deviceID, deviceModel, historyVersion, systemVersion;
    std::optional<sys::Array> features;
};
