#pragma once

// What a pen path and its subpaths need of the painting that owns them. The
// painting implements it; the paths hold it weakly (their `painting`) and
// reach it through this interface alone, so the path geometry does not
// depend on the painting engine.

#include "platform/sys/Value.h"

#include <memory>
#include <string_view>

namespace sys {
class UndoManager;
}
class WDCompoundPath;

class WDPenPathOwner {
public:
    virtual ~WDPenPathOwner() = default;

    // Where pen-path edits register their undo; none when the painting
    // keeps no pen undo.
    [[nodiscard]] virtual sys::UndoManager* penUndoManager() = 0;
    // While set, paths post no notifications.
    [[nodiscard]] virtual bool isSuppressingNotifications() const = 0;
    // Posts on the default notification centre with the painting as object.
    virtual void postPenPathNotification(std::string_view name, sys::Dictionary userInfo) = 0;
    // Makes the pen path the painting's active one.
    virtual void setActivePenPath(const std::shared_ptr<WDCompoundPath>& path) = 0;
    // Records a generic change with the document (an "any change" record).
    virtual void recordAnyChange() = 0;
};
