#pragma once

// A host for a canvas that is not the main screen (tools, demos, benchmarks,
// tests): a painting open for editing with the interface shown, and every
// request the main screen would act on ignored. Hosts override only what
// they need (the older painting screen starts from here too); the main
// screen implements the whole controller itself.

#include "canvas/WDCanvasHost.h"

#include <memory>
#include <string>

class WDCanvasStandInController : public WDCanvasHost {
public:
    // The view the canvas covers; none by default.
    std::shared_ptr<ui::View> root;

    [[nodiscard]] bool isEditing() const override { return true; }
    [[nodiscard]] bool inFiltering() const override { return false; }
    [[nodiscard]] bool runningOnPhone() const override { return false; }
    [[nodiscard]] int interfaceMode() const override { return 3; }
    [[nodiscard]] bool interfaceHidden() const override { return false; }
    [[nodiscard]] bool isInterfaceShow() const override { return true; }
    void hideInterface() override {}
    void showInterface() override {}
    void hideInterfaceAnim() override {}
    void showInterfaceAnim(bool) override {}
    [[nodiscard]] bool isLayersShow() const override { return false; }
    void setIsLayersShow(bool) override {}
    void sliderShouldHideWithPoint(gfx::Point) override {}
    bool layerShouldHideWithPoint(gfx::Point) override { return false; }
    [[nodiscard]] std::shared_ptr<ui::View> view() const override { return root; }
    void setCanClear(bool) override {}
    void checkUndoManager() override {}
    void checkMemory() override {}
    void didSelectColor(const std::shared_ptr<WDColor>&) override {}
    void showTip(const std::string&) override {}
    void showSharedTip(const std::string&) override {}
    void undo() override {}
    void redo() override {}
};
