// The filters panel: a cover with the effect strip slides down over the
// hidden interface; each tapped effect runs on the layer's pixels from
// before the first effect and is composited through the selection without
// undo; OK keeps the result as one undo step, Cancel restores the pixels.

#include "app/PXCanvasViewController.h"

#include "app/PXDeviceClass.h"
#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "base/ProgressHUD.h"
#include "base/UnseededRandom.h"
#include "base/WDColor.h"
#include "canvas/WDCanvas.h"
#include "effects/FilterAdjustDelegate.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderProcess.h"
#include "effects/GPUImageRenderProject.h"
#include "effects/PXFilterAdjustView.h"
#include "effects/PXFilterColorCell.h"
#include "effects/PXFilterHorzCell.h"
#include "effects/PXFilterTask.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/PXColorPickerViewController.h"

#include <cmath>

namespace {

// The slide time is shared by the cover's entry and exit. Cancel waits kCancelDelay before acting.
// kNoEffect is the project name that filterDone and filterFinish treat as no effect at all:
// finishing on it cancels instead of keeping.
constexpr double kSlideSeconds = 0.2;
constexpr double kCancelDelay = 0.15;
constexpr const char* kNoEffect = "passthrough_effect";

// The strip's item width and height by device.
gfx::Size stripItemSize() {
    // The first item's width also sets where the strip begins, because the reset cell takes that
    // slot. On a pad the strip starts at x = 120 and is the view's width minus 120 wide.
    if (isPadDevice()) return {120, 120};
    if (isSmallPhoneDevice()) return {75, 85};
    return {100, 100};
}

// Forwards the parameter panel's notices to the screen.
class FilterAdjustListener : public FilterAdjustDelegate {
public:
    // Holds the screen weakly, so the parameter panel's delegate never keeps it alive; notices
    // that come after it is gone are ignored.
    explicit FilterAdjustListener(std::weak_ptr<PXCanvasViewController> screen)
        : screen_(std::move(screen)) {}
    void filterProcessWillBegin(const std::shared_ptr<GPUImageRenderProcess>& process) override {
        if (auto screen = screen_.lock()) screen->filterProcessWillBegin(process);
    }
    void filterProcessDidFinished(const std::shared_ptr<GPUImageRenderProcess>& process) override {
        if (auto screen = screen_.lock()) screen->filterProcessDidFinished(process);
    }

private:
    std::weak_ptr<PXCanvasViewController> screen_;
};

// Thirty opaque colours for effects that take one: six greys, then
// twenty-four hues at full and at half brightness.
std::vector<ui::Colour> presetColours() {
    // grey(i / 5.0) gives 0, 0.2, 0.4, 0.6, 0.8 and 1. Hue (i % 12) / 12 steps by a twelfth of the
    // circle: i = 3 and i = 15 share hue 0.25, at brightness 1 and 0.5. Alpha is forced to 1 for
    // every colour.
    std::vector<ui::Colour> colours;
    for (int i = 0; i < 6; ++i)
        colours.push_back(ui::Colour::grey(i / 5.0));
    for (int i = 0; i < 24; ++i) {
        const double brightness = i < 12 ? 1.0 : 0.5;
        const auto colour = WDColor::colorWithHue((i % 12) / 12.0, 1, brightness, 1)->UIColor();
        colours.push_back({colour.red, colour.green, colour.blue, 1});
    }
    return colours;
}

// Shows an indeterminate indicator over the view without animation. The caller keeps it and must
// hide or remove it.
std::shared_ptr<ProgressHUD> showBusy(const ui::ViewPtr& onto) {
    auto hud = ProgressHUD::create(onto);
    hud->setMode(ProgressHUD::Mode::Indeterminate);
    hud->show(false);
    return hud;
}

} // namespace

// The project list, the listener, the colour strip and the "Others" button are each made once. The
// strip and the button start hidden. Later calls only re-lay an open effects panel to the new
// size.
void PXCanvasViewController::initFilters(gfx::Size size) {
    if (allFilters.empty()) allFilters = GPUImageRenderProject::allProjects();
    if (!filterAdjustListener)
        filterAdjustListener = std::make_shared<FilterAdjustListener>(sharedController());

    if (!filterColorsCollectionView) {
        filterColors = presetColours();
        auto layout = std::make_shared<ui::FlowLayout>();
        layout->setItemSize({30, 30});
        layout->setMinimumInteritemSpacing(5);
        layout->setMinimumLineSpacing(5);
        layout->setScrollDirection(ui::ScrollDirection::Horizontal);
        filterColorsCollectionView =
            std::make_shared<ui::CollectionView>(gfx::Rect{0, 0, size.width, 40}, layout);
        // Both strips use this screen as data source and delegate. They carry different tags: 5
        // here, 4 on the effect strip.
        filterColorsCollectionView->setTag(5);
        filterColorsCollectionView->registerCellClass<PXFilterColorCell>("filterColorCellID");
        const auto self = sharedController();
        filterColorsCollectionView->setDataSource(
            std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        filterColorsCollectionView->setDelegate(
            std::static_pointer_cast<ui::CollectionViewDelegate>(self));
        filterColorsCollectionView->setHidden(true);
        view()->addSubview(filterColorsCollectionView);
        selectFilterColorBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
        selectFilterColorBtn->setFrame({0, 0, 60, 40});
        selectFilterColorBtn->setTitle(sys::localized("Others"), ui::ControlStateNormal);
        // Weak, so the button's target does not keep the screen alive.
        const std::weak_ptr<PXCanvasViewController> weak = self;
        selectFilterColorBtn->addTarget(
            "selectFilterColor:",
            [weak](ui::Control&, const ui::Event*) {
                if (auto screen = weak.lock()) screen->selectFilterColor();
            },
            ui::ControlEventTouchUpInside);
        selectFilterColorBtn->setHidden(true);
        view()->addSubview(selectFilterColorBtn);
    }

    // A new interface size while an effect is being adjusted: the cover
    // and the strip follow it.
    if (!inFiltering_) return;
    // The cover keeps its height, takes the new width and sits at the safe-area top. The strip
    // keeps its y, starts after the reset slot and shrinks to the new width minus one item.
    const gfx::Size item = stripItemSize();
    if (filterCoverView) {
        const gfx::Rect cover = filterCoverView->frame();
        filterCoverView->setFrame(
            {0, DeviceData::Instance()->safeAreaInsets().top, size.width, cover.height()});
    }
    if (filterCollectionView)
        filterCollectionView->setFrame({item.width, filterCollectionView->frame().minY(),
                                        size.width - item.width, item.height});
}

// Does nothing without a painting. A wet (uncommitted) stroke is committed to the dry layer
// through checkMemoryInUsingFinish before the panel opens. The painting is held weakly, so a
// painting replaced meanwhile is neither kept alive nor committed.
void PXCanvasViewController::clickFilterBtn() {
    auto current = painting();
    if (!current) return;
    if (current->isWet()) {
        std::weak_ptr<WDPainting> weakPainting = current;
        checkMemoryInUsingFinish([weakPainting] {
            if (auto painting = weakPainting.lock()) painting->commitWetToDry();
        });
    }
    // The layers list and its settings are hidden and the filter button is marked before the panel
    // is built.
    setIsLayersShow(false);
    if (layersSettingView) layersSettingView->setHidden(true);
    if (filterBtn) filterBtn->setSelected(true);
    loadFilterCollectionView();
}

void PXCanvasViewController::loadFilterCollectionView() {
    // Noted once: a panel already open has hidden them.
    if (!inFiltering_) slidersShownBeforeEffects_ = isShowSlider_;
    // Set before hideInterface, and read by initFilters and by deload's completion.
    inFiltering_ = true;
    hideInterface();
    const auto root = view();
    const double width = root->bounds().width();
    const gfx::EdgeInsets safe = DeviceData::Instance()->safeAreaInsets();
    const gfx::Size item = stripItemSize();
    // The panel's height is the item height plus 55 points, so on a pad h = 175. The cover starts
    // above the screen at y = -h, with the safe-area top added to its height.
    const double h = item.height + 55;
    const auto self = sharedController();
    const std::weak_ptr<PXCanvasViewController> weak = self;

    auto cover = ui::View::create({0, -h, width, safe.top + h});
    cover->setBackgroundColour(DeviceData::Instance()->mainColor());
    root->addSubview(cover);

    auto title = std::make_shared<ui::Label>(gfx::Rect{45, safe.top, width - 90, 40});
    title->setTextColour(ui::Colour::black());
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(18));
    title->setText(sys::localized("Effects"));
    cover->addSubview(title);

    // Makes a cover button whose image name also serves as its action key. The tap calls the given
    // member function on the locked screen, so a tap after the screen is gone does nothing.
    auto button = [&](const gfx::Rect& frame, const char* image,
                      void (PXCanvasViewController::*action)()) {
        auto made = ui::Button::buttonWithType(ui::ButtonType::Custom);
        made->setFrame(frame);
        made->setImage(bundleImageNamed(image), ui::ControlStateNormal);
        made->addTarget(
            image,
            [weak, action](ui::Control&, const ui::Event*) {
                if (auto screen = weak.lock()) ((*screen).*action)();
            },
            ui::ControlEventTouchUpInside);
        cover->addSubview(made);
        return made;
    };
    const auto cancel =
        button({5, safe.top, 40, 40}, "paint_cancel", &PXCanvasViewController::filterCancel);
    button({cover->bounds().width() - 45, safe.top, 40, 40}, "paint_ok",
           &PXCanvasViewController::filterDone);

    // The strip lies 5 points under the Cancel and OK row, at safe.top + 45.
    const double stripY = cancel->frame().maxY() + 5;
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->setItemSize(item);
    layout->setMinimumInteritemSpacing(15);
    layout->setMinimumLineSpacing(0);
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setSectionInset({0, 0, 0, 0});
    filterCollectionView = std::make_shared<ui::CollectionView>(
        gfx::Rect{item.width, stripY, width - item.width, item.height}, layout);
    filterCollectionView->setTag(4);
    filterCollectionView->setDataSource(
        std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    filterCollectionView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    filterCollectionView->setBackgroundColour(ui::Colour::grey(0.1));
    filterCollectionView->registerCellClass<PXFilterHorzCell>("filterCellID");
    cover->addSubview(filterCollectionView);
    filterCollectionView->reloadData();

    // The reset cell fills the strip's left slot at x = 0, outside the collection view. It does
    // not scroll with the strip, and a tap on it runs resetFilter.
    resetCell = std::make_shared<PXFilterHorzCell>(gfx::Rect{0, stripY, item.width, item.height});
    resetCell->setBackgroundColour(ui::Colour::black());
    resetCell->setFilterName("filter_thumbnail");
    resetCell->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->resetFilter();
        }));
    cover->addSubview(resetCell);

    // The parameter panel goes on the root view, not the cover, just under the strip. It starts
    // hidden. It works on the stored active layer while the painting is wet, otherwise on the
    // active layer.
    filterAdjustView = std::make_shared<PXFilterAdjustView>(
        gfx::Rect{safe.left + 20, filterCollectionView->frame().maxY() + 5, 260, 20});
    auto current = painting();
    if (current)
        filterAdjustView->setWdlayer(current->isWet() ? current->storeActiveLayer()
                                                      : current->activeLayer());
    filterAdjustView->setDelegate(filterAdjustListener);
    filterAdjustView->setHidden(true);
    root->addSubview(filterAdjustView);

    // Only the frame animates: y goes from -h to 0, and the height from safe.top + h down to h.
    ui::View::animate(kSlideSeconds, 0, ui::AnimationCurve::EaseInOut, [cover, width, h] {
        cover->setFrame({0, 0, width, h});
    });
    // Stored only after the slide starts; initFilters and deloadFilterCollectionView read it.
    filterCoverView = cover;
}

// inFiltering_ is cleared first so the slide's completion can tell whether a panel opened again
// during the slide.
void PXCanvasViewController::deloadFilterCollectionView() {
    inFiltering_ = false;
    if (filterBtn) filterBtn->setSelected(false);
    showInterface();
    // Hiding the interface took the brush sliders away; they come back with
    // it.
    if (slidersShownBeforeEffects_ && !interfaceHidden()) setIsShowSlider(true);
    slidersShownBeforeEffects_ = false;
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    auto cover = filterCoverView;
    // Without a cover there is nothing to slide away; only the interface and the sliders come
    // back.
    if (!cover) return;
    const double width = view()->bounds().width();
    const double height = cover->frame().height();
    ui::View::animate(
        kSlideSeconds, 0, ui::AnimationCurve::EaseInOut,
        [cover, width, height] {
            cover->setFrame({0, -height, width, height});
        },
        [weak](bool) {
            auto self = weak.lock();
            // If a panel opened again during the slide, the fields may hold its views, so nothing
            // is removed or reset.
            if (!self || self->inFiltering_) return;
            for (const ui::ViewPtr& view :
                 {ui::ViewPtr(self->filterCollectionView), ui::ViewPtr(self->filterCoverView),
                  ui::ViewPtr(self->filterAdjustView), ui::ViewPtr(self->resetCell)})
                if (view) view->removeFromSuperview();
            self->filterCollectionView.reset();
            self->filterCoverView.reset();
            self->filterAdjustView.reset();
            self->resetCell.reset();
        });
}

// Prefers the stored active layer, which the painting keeps while wet, over the active layer.
std::shared_ptr<WDLayer> PXCanvasViewController::filterTargetLayer() const {
    auto current = const_cast<PXCanvasViewController*>(this)->painting();
    if (!current) return nullptr;
    return current->storeActiveLayer() ? current->storeActiveLayer() : current->activeLayer();
}

// Index 0 cancels the layer's filter and forgets it as the filter layer when it is that layer. An
// index from 1 to size - 1 runs allFilters[index] on the layer's pre-effect pixels, composited
// through the selection mask. Any other index, or a missing layer or painting, changes nothing.
// complete is called in every case.
void PXCanvasViewController::filterLayer(const std::shared_ptr<WDLayer>& layer, int64_t filterIndex,
                                         std::function<void()> complete) {
    auto current = painting();
    if (layer && current) {
        if (filterIndex == 0) {
            layer->filterCancel();
            if (filterStateLayer.lock() == layer) filterStateLayer.reset();
        } else if (filterIndex > 0 && uint64_t(filterIndex) < allFilters.size()) {
            const auto input = layer->stateFramebufferForFilter();
            const auto output = current->activePaintFramebuffer();
            // The layer is recorded as the one in filtering as soon as it has an input, even if no
            // process can be made.
            if (input) filterStateLayer = layer;
            const std::string& name = allFilters[size_t(filterIndex)];
            // The process is kept while the same project is tapped again and rebuilt when the name
            // changes.
            if (!currentFilterProcessHandle || currentFilterProcessHandle->projectName() != name)
                currentFilterProcessHandle =
                    GPUImageRenderProject::createAdjustProcessWithName(name);
            // Without a process (or its input) nothing is composited: the
            // layer keeps the pixels it had.
            if (currentFilterProcessHandle && input && output) {
                GPUImageRenderProcess::Inputs inputs{input};
                currentFilterProcessHandle->processFramebuffers(inputs, {}, {}, {}, output);
                layer->compositeTextureWithMask(output->texture(), current->stateMaskTextureName(),
                                                current->stateMaskBounds(), false);
                current->clearPaintingActive();
            }
        }
    }
    if (complete) complete();
}

// Strip row r runs project r + 1, so tapping row 2 runs allFilters[3]. Other visible cells are
// deselected at once. The old indicator is removed, a new one is shown, and queued runs are
// dropped before this one is queued.
void PXCanvasViewController::applyFilterAtRow(int64_t row) {
    if (canvas_) canvas_->cancelUpdate();
    const auto layer = filterTargetLayer();
    if (filterCollectionView)
        for (const auto& cell : filterCollectionView->visibleCells()) {
            const auto path = filterCollectionView->indexPathForCell(*cell);
            if (!path || path->item != row) cell->setSelected(false);
        }
    if (filterHud) {
        filterHud->removeFromSuperview();
        filterHud.reset();
    }
    filterHud = showBusy(view());
    // Each tap takes a new number. Example: row 1 is tapped (7), then row 3 (8). When run 7
    // finishes it refreshes its layer but leaves the indicator, the selection and the panel to run
    // 8.
    const uint64_t generation = ++filterRunGeneration;
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    const std::weak_ptr<WDLayer> weakLayer = layer;
    const auto task = PXFilterTask::sharedFilterTask();
    task->cancelPreviousEvents();
    task->addEvent([weak, weakLayer, row, generation] {
        auto self = weak.lock();
        if (!self) return;
        self->filterLayer(weakLayer.lock(), row + 1, [weak, weakLayer, row, generation] {
            sys::MainQueue::main().async([weak, weakLayer, row, generation] {
                auto self = weak.lock();
                if (!self) return;
                // The layer refreshes after every finished run, even a superseded one.
                if (auto layer = weakLayer.lock()) layer->filterUpdate();
                // A later tap's run owns the indicator now.
                if (generation != self->filterRunGeneration) return;
                if (self->filterHud) {
                    self->filterHud->hide(true);
                    self->filterHud.reset();
                }
                if (self->filterCollectionView)
                    if (auto cell = self->filterCollectionView->cellForItemAtIndexPath({0, row}))
                        cell->setSelected(true);
                const auto& process = self->currentFilterProcessHandle;
                // The process is given the same project index that filterLayer used.
                if (process) process->setFilterIndex(row + 1);
                if (self->filterAdjustView) {
                    self->filterAdjustView->setFilter(process);
                    self->filterAdjustView->setWdlayer(weakLayer.lock());
                }
            });
        });
    });
}

// The generation bump makes any pending finishing step skip its indicator work, so the indicator
// is hidden here without animation. Queued runs are dropped and the task is waited on before the
// cancel (index 0) is queued.
void PXCanvasViewController::resetFilter() {
    const auto layer = filterTargetLayer();
    // A run still waiting is dropped with its finishing step: the
    // indicator it showed goes now.
    ++filterRunGeneration;
    if (filterHud) {
        filterHud->hide(false);
        filterHud.reset();
    }
    const auto task = PXFilterTask::sharedFilterTask();
    task->cancelPreviousEvents();
    task->wait();
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    const std::weak_ptr<WDLayer> weakLayer = layer;
    task->addEvent([weak, weakLayer] {
        auto self = weak.lock();
        if (!self) return;
        self->filterLayer(weakLayer.lock(), 0, [weak] {
            auto self = weak.lock();
            if (!self) return;
            // With the process gone, the panel shows no filter, and the strip is reloaded with
            // nothing selected.
            self->currentFilterProcessHandle.reset();
            if (self->filterAdjustView) self->filterAdjustView->setFilter(nullptr);
            if (self->filterCollectionView) {
                for (const auto& cell : self->filterCollectionView->visibleCells())
                    cell->setSelected(false);
                self->filterCollectionView->reloadData();
            }
        });
    });
}

namespace {

// The layer whose filter state is open (the wet layer may stand in for it
// as the active layer meanwhile), else the active layer.
std::shared_ptr<WDLayer> layerInFiltering(const std::weak_ptr<WDLayer>& state,
                                          const std::shared_ptr<WDPainting>& painting) {
    // Example: while the wet layer stands in as the active layer, the recorded layer, if still
    // filtering, is the one returned.
    if (auto layer = state.lock(); layer && layer->isFiltering()) return layer;
    return painting ? painting->activeLayer() : nullptr;
}

} // namespace

// Cancel acts kCancelDelay (0.15 s) after the tap, through the main run loop.
void PXCanvasViewController::filterCancel() {
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    sys::RunLoop::main().postAfter(kCancelDelay, [weak] {
        if (auto self = weak.lock()) self->filterCancelCb();
    });
}

// The layer gets its pre-effect pixels back before the panel closes. Then the recorded layer and
// the process are dropped.
void PXCanvasViewController::filterCancelCb() {
    if (auto layer = layerInFiltering(filterStateLayer, painting())) layer->filterCancel();
    filterStateLayer.reset();
    deloadFilterCollectionView();
    currentFilterProcessHandle.reset();
}

void PXCanvasViewController::filterDone() {
    // k is 0 to 9. The delay is 0.10 to 0.55 s with no effect and 0.28 to 0.73 s with one. For
    // example, k = 4 with an effect waits 0.48 s.
    const uint32_t k = unseededRandom() % 10;
    const bool none =
        !currentFilterProcessHandle || currentFilterProcessHandle->projectName() == kNoEffect;
    const float base = none ? 0.1f : 0.28f;
    const float delay = base + float(k) * 0.05f;
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    sys::RunLoop::main().postAfter(double(delay), [weak] {
        if (auto self = weak.lock()) self->filterFinish();
    });
}

void PXCanvasViewController::filterFinish() {
    // With no process, or the passthrough project, finishing is a cancel and restores the pixels;
    // otherwise the result is kept.
    if (auto layer = layerInFiltering(filterStateLayer, painting())) {
        if (!currentFilterProcessHandle || currentFilterProcessHandle->projectName() == kNoEffect)
            layer->filterCancel();
        else
            layer->filterDone();
    }
    filterStateLayer.reset();
    deloadFilterCollectionView();
    currentFilterProcessHandle.reset();
}

// A notice from the parameter panel: any old indicator is removed without animation and a new one
// shown.
void PXCanvasViewController::filterProcessWillBegin(
    const std::shared_ptr<GPUImageRenderProcess>& /*process*/) {
    if (filterHud) filterHud->removeFromSuperview();
    filterHud = showBusy(view());
}

void PXCanvasViewController::filterProcessDidFinished(
    const std::shared_ptr<GPUImageRenderProcess>& /*process*/) {
    // Hides with animation only when an indicator is up; a finish notice without one does nothing.
    if (!filterHud) return;
    filterHud->hide(true);
    filterHud.reset();
}

// Runs the current process at once on the calling thread, not through the filter task, with the
// colour as four slider values (red, green, blue, alpha). Nothing happens without a colour, an
// active layer, a process, or either framebuffer.
void PXCanvasViewController::filterAdjustColor(const std::optional<ui::Colour>& colour) {
    auto current = painting();
    const auto layer = current ? current->activeLayer() : nullptr;
    if (!colour || !layer || !currentFilterProcessHandle) return;
    const auto input = layer->stateFramebufferForFilter();
    const auto output = current->activePaintFramebuffer();
    if (!input || !output) return;
    filterStateLayer = layer;
    GPUImageRenderProcess::Inputs inputs{input};
    sys::Array datas{sys::Value(colour->red), sys::Value(colour->green), sys::Value(colour->blue),
                     sys::Value(colour->alpha)};
    currentFilterProcessHandle
        ->processFramebuffersSliderDatasOutputPixelsOutputImageOutputFramebufferToFramebuffer(
            inputs, false, sys::Value(datas), {}, {}, {}, output);
    layer->compositeTextureWithMask(output->texture(), current->stateMaskTextureName(),
                                    current->stateMaskBounds(), false);
    current->clearPaintingActive();
}

// An indicator is shown only when none is up. Dropping queued events before adding this one means
// rapid slider moves leave at most the newest waiting.
void PXCanvasViewController::filterSliderChanged(float value) {
    if (!filterHud) filterHud = showBusy(view());
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    const auto task = PXFilterTask::sharedFilterTask();
    task->cancelPreviousEvents();
    task->addEvent([weak, value] {
        auto self = weak.lock();
        if (!self) return;
        auto current = self->painting();
        const auto layer = current ? current->activeLayer() : nullptr;
        const auto input = layer ? layer->stateFramebufferForFilter() : nullptr;
        const auto output = current ? current->activePaintFramebuffer() : nullptr;
        const auto& process = self->currentFilterProcessHandle;
        // The value goes in as a one-element array. Here the flag is true, where filterAdjustColor
        // passes false.
        if (process && input && output) {
            self->filterStateLayer = layer;
            GPUImageRenderProcess::Inputs inputs{input};
            process
                ->processFramebuffersSliderDatasOutputPixelsOutputImageOutputFramebufferToFramebuffer(
                    inputs, true, sys::Value(sys::Array{sys::Value(double(value))}), {}, {}, {},
                    output);
            layer->compositeTextureWithMask(output->texture(), current->stateMaskTextureName(),
                                            current->stateMaskBounds(), false);
            current->clearPaintingActive();
        }
        // The indicator goes after the run, whether or not anything was composited.
        if (self->filterHud) {
            self->filterHud->hide(true);
            self->filterHud.reset();
        }
    });
}

// The picker opens at the button's background colour when it has one.
void PXCanvasViewController::selectFilterColor() {
    auto current = painting();
    // Captured when the picker opens and held weakly; a colour is applied only while that layer is
    // still active.
    const std::weak_ptr<WDLayer> layer = current ? current->activeLayer() : nullptr;
    auto picker = std::make_shared<PXColorPickerViewController>();
    if (selectFilterColorBtn && selectFilterColorBtn->backgroundColour())
        picker->setColor(WDColor::colorWithUIColor(*selectFilterColorBtn->backgroundColour()));
    const std::weak_ptr<PXCanvasViewController> weak = sharedController();
    picker->setPickerBlock([weak, layer](const std::shared_ptr<WDColor>& color) {
        auto self = weak.lock();
        if (!self || !color) return;
        const gfx::Color chosen = color->UIColor();
        // The button shows the chosen colour even when the layer has changed and nothing is
        // applied.
        if (self->selectFilterColorBtn) self->selectFilterColorBtn->setBackgroundColour(chosen);
        // Applied to the layer that was active when the picker opened.
        auto painting = self->painting();
        if (!painting || painting->activeLayer() != layer.lock()) return;
        self->filterAdjustColor(chosen);
    });
    showController(ui::NavigationController::create(picker), selectFilterColorBtn, true);
}
