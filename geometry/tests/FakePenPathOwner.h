#pragma once

// A stand-in for the painting that owns pen paths: a real undo manager,
// and a record of what the paths posted, recorded and activated.

#include "geometry/WDPenPathOwner.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UndoManager.h"

#include <memory>
#include <string>
#include <vector>

class FakePenPathOwner : public WDPenPathOwner {
public:
    struct Posted {
        std::string name;
        sys::Dictionary userInfo;
    };

    static std::shared_ptr<FakePenPathOwner> create() {
        return std::make_shared<FakePenPathOwner>();
    }

    sys::UndoManager* penUndoManager() override { return keepsUndo ? &undo : nullptr; }
    bool isSuppressingNotifications() const override { return suppressing; }
    void postPenPathNotification(std::string_view name, sys::Dictionary userInfo) override {
        posted.push_back({std::string(name), std::move(userInfo)});
    }
    void setActivePenPath(const std::shared_ptr<WDCompoundPath>& path) override {
        activated.push_back(path);
    }
    void recordAnyChange() override { ++anyChanges; }

    // Closes the undo group of this run-loop turn.
    static void endTurn() { sys::RunLoop::main().runUntilIdle(); }

    [[nodiscard]] std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : posted)
            names.push_back(entry.name);
        return names;
    }

    sys::UndoManager undo;
    bool keepsUndo = true;
    bool suppressing = false;
    std::vector<Posted> posted;
    std::vector<std::shared_ptr<WDCompoundPath>> activated;
    int anyChanges = 0;
};
