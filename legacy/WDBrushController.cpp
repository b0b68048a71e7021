/*
 * Edits one brush. A preview sits on top, with a strip of the canonical tip generators below it
 * and a table of the brush's properties in groups. setBrush subscribes to three brush
 * notifications. Property changes coalesce into one deferred preview update on the main run loop.
 * Generator changes also record the generator as canonical for its class. A replaced tip reselects
 * the strip item, redraws and reloads the table at once. On a phone the controller builds its own
 * top and bottom bars and lays out the preview, strip and table under them for each orientation.
 * The propertyTable, preview and picker outlets come from interface files.
 */
#include "legacy/WDBrushController.h"

#include "base/BundleImage.h"
#include "base/DeviceTests.h"
#include "legacy/BrushInterfaceFiles.h"
#include "legacy/BrushSize.h"
#include "legacy/InterfaceFile.h"
#include "legacy/PhoneBars.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include "base/ImageAdditions.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "legacy/WDPropertyCell.h"
#include "legacy/widgets/WDStampPicker.h"
#include "platform/sys/Localized.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {
// The key under which the deferred preview update is scheduled and cancelled, so at most one
// update is pending per controller.
constexpr const char* kUpdatePreview = "updatePreview";
} // namespace

WDBrushController::WDBrushController() {
    // Registered before any interface file of the editor is loaded.
    registerBrushInterfaceFiles();
    setTitle(sys::localized("Brush"));
    // Laid out below a navigation bar, never under it.
    setExtendsUnderTopBar(false);
}

void WDBrushController::loadView() {
    if (!InterfaceFile::loadControllerView("Brush", *this)) ui::ViewController::loadView();
}

void WDBrushController::viewDidLoad() {
    // shared_from_this requires the controller to be owned by a shared_ptr. The closures capture
    // it weakly so they don't keep it alive.
    const std::shared_ptr<WDBrushController> self =
        std::static_pointer_cast<WDBrushController>(shared_from_this());
    const std::weak_ptr<WDBrushController> weak = self;
    view()->setBackgroundColour(gfx::Color{0.95, 0.95, 0.95, 1});
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::Refresh, [weak](ui::BarButtonItem&) {
            if (auto s = weak.lock()) s->randomize();
        }));
    if (isPhoneIdiom()) setUpPhoneBars();
    propertyTable->setRowHeight(64);
    propertyTable->setBackgroundColour(gfx::Color{0.95, 0.95, 0.95, 1});

    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->previewDoubleTapped();
    });
    doubleTap->setNumberOfTapsRequired(2);
    preview->addGestureRecognizer(doubleTap);
    preview->setUserInteractionEnabled(true);
    // Center draws the preview at its own size, without scaling it to the view.
    preview->setContentMode(ui::ContentMode::Center);
    renderPreview();

    // One image per canonical generator, with a null image for an empty slot. This keeps strip
    // indices equal to canonicalGenerators indices, which takeGeneratorFrom relies on.
    std::vector<gfx::ImagePtr> images;
    for (const auto& generator : WDActiveState::sharedInstance().canonicalGenerators())
        images.push_back(generator ? generator->preview() : nullptr);
    picker->setImages(images);
    picker->setAction([weak](WDSnappingStrip& sender) {
        if (auto s = weak.lock()) s->takeGeneratorFrom(sender);
    });
    selectGeneratorItem();
    enableRandomizeButton();
}

void WDBrushController::setBrush(const std::shared_ptr<WDBrush>& brush) {
    brush_ = brush;
    observations_.clear();
    // Drops any update still pending from the previous brush.
    sys::RunLoop::main().cancelPerform(this, kUpdatePreview);
    // A null brush returns here, before the views or the randomize button are refreshed.
    if (!brush) return;
    const std::weak_ptr<WDBrushController> weak =
        std::static_pointer_cast<WDBrushController>(shared_from_this());
    auto& centre = sys::NotificationCenter::defaultCenter();
    observations_.push_back(
        centre.observe(WDBrushPropertyChanged, brush.get(), [weak](const sys::Notification&) {
            if (auto s = weak.lock()) s->brushChanged();
        }));
    observations_.push_back(
        centre.observe(WDBrushGeneratorChanged, brush.get(), [weak](const sys::Notification& n) {
            if (auto s = weak.lock()) s->brushGeneratorChanged(n);
        }));
    observations_.push_back(
        centre.observe(WDBrushGeneratorReplaced, brush.get(), [weak](const sys::Notification&) {
            if (auto s = weak.lock()) s->brushGeneratorReplaced();
        }));
    // Records this brush's generator as the canonical one for its class, only for a class the
    // strip knows, so the strip offers this very tip.
    if (const auto& generator = brush->generator();
        generator &&
        WDActiveState::indexForGeneratorClass(generator->className()) != WDActiveState::kNotFound)
        WDActiveState::sharedInstance().setCanonicalGenerator(generator);
    // Before the view loads the outlets are empty. viewDidLoad does the same refresh later.
    if (isViewLoaded()) {
        selectGeneratorItem();
        renderPreview();
        propertyTable->reloadData();
    }
    enableRandomizeButton();
}

void WDBrushController::selectGeneratorItem() {
    if (!picker) return;
    const auto b = brush();
    // The item is found by the generator's class, not by the generator object.
    const uint64_t index = b && b->generator()
                               ? WDActiveState::indexForGeneratorClass(b->generator()->className())
                               : WDActiveState::kNotFound;
    // Silently: opening the editor must not replace the brush's generator.
    if (index == WDActiveState::kNotFound || index >= picker->buttons().size())
        picker->clearSelection();
    else
        picker->chooseItemAtIndexSilent(index);
}

void WDBrushController::randomize() {
    if (const auto b = brush())
        if (b->generator()) b->generator()->resetSeed();
}

void WDBrushController::previewDoubleTapped() {
    if (const auto b = brush()) b->restoreDefaults();
}

void WDBrushController::takeGeneratorFrom(WDSnappingStrip& from) {
    const auto b = brush();
    const auto& generators = WDActiveState::sharedInstance().canonicalGenerators();
    const uint64_t index = from.selectedIndex();
    // A selection past the list or on an empty slot changes nothing.
    if (!b || index >= generators.size() || !generators[index]) return;
    // Only the tip changes: the brush stays the person's, at the size it had
    // where the tip's range holds it, with the spacing and medium the tip
    // sets up, so that it paints as its row and preview show.
    b->takeTip(generators[index]->copyGenerator(), chosenBrushSize(*b));
}

void WDBrushController::enableRandomizeButton() {
    const auto b = brush();
    // Disabled when there is no brush or no generator, or when the generator cannot randomize.
    const bool can = b && b->generator() && b->generator()->canRandomize();
    // Both the navigation item and the phone bar's item are kept in step.
    if (auto item = navigationItem().rightBarButtonItem()) item->setEnabled(can);
    if (randomize_) randomize_->setEnabled(can);
}

void WDBrushController::goBack() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void WDBrushController::done() {
    // Dismisses the navigation controller when there is one, else the editor itself, through
    // whichever controller presented it.
    ui::ViewController* shown = this;
    if (auto nav = navigationController()) shown = nav.get();
    if (auto presenting = shown->presentingViewController())
        presenting->dismissViewControllerAnimated(true);
}

void WDBrushController::setUpPhoneBars() {
    const std::weak_ptr<WDBrushController> weak =
        std::static_pointer_cast<WDBrushController>(shared_from_this());
    // Turns a member function into a control handler that calls it only while the controller still
    // exists.
    auto action = [weak](void (WDBrushController::*command)()) {
        return [weak, command](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock()) ((*s).*command)();
        };
    };
    topBar_ = addTopBar(*view());
    topBar_->setIgnoreTouches(true);
    randomize_ = WDBarItem::barItemWithImageLandscapeImage(bundleImageNamed("refresh.png"),
                                                           bundleImageNamed("refreshLandscape.png"),
                                                           action(&WDBrushController::randomize));
    topBar_->setItems({WDBarItem::fixedItemWithWidth(4),
                       WDBarItem::backButtonWithTitle(sys::localized("Brushes"),
                                                      action(&WDBrushController::goBack)),
                       WDBarItem::flexibleItem(), randomize_});
    bottomBar_ = addBottomBar(*view());
    bottomBar_->setItems(
        {WDBarItem::flexibleItem(), dismissItem(action(&WDBrushController::done))});
}

void WDBrushController::configureForOrientation(ui::InterfaceOrientation orientation) {
    // Only phones have these bars, so tablet layouts stop here.
    if (!topBar_ || !bottomBar_) return;
    placePhoneBars(*this, *topBar_, *bottomBar_, orientation);
    const gfx::Rect b = view()->bounds();
    const auto safe = safeAreaInsets();
    const gfx::Rect top = topBar_->frame();
    const gfx::Rect bottom = bottomBar_->frame();
    // Moves the preview and strip down until the preview's top meets the bar's bottom. A bar
    // ending at 64 with the preview at 20 moves both by 44.
    const double shift = top.maxY() - preview->frame().minY();
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{preview, picker}) {
        gfx::Rect f = v->frame();
        f.origin.y += shift;
        v->setFrame(f);
    }
    gfx::Rect table = propertyTable->frame();
    table.origin.y = picker->frame().maxY();
    // Fills the table from the strip's bottom to the safe area's bottom, never below zero. With a
    // height of 568, no safe inset and the table at 300, the height is 268.
    table.size.height = std::max(0.0, b.height() - safe.bottom - table.minY());
    propertyTable->setFrame(table);
    // The bottom inset lets the last rows scroll clear of the bottom bar, less 10 points.
    propertyTable->setContentInset({0, 0, bottom.height() - 10, 0});
}

void WDBrushController::viewWillAppear(bool) {
    if (!isPhoneIdiom()) return;
    // On a phone the editor's own top bar takes the navigation bar's place.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    configureForOrientation(ui::Screen::main().interfaceOrientation());
}

void WDBrushController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation orientation, double) {
    configureForOrientation(orientation);
}

void WDBrushController::brushChanged() {
    auto& loop = sys::RunLoop::main();
    // Cancel then perform with a zero delay: a burst of property changes yields one preview
    // update, on a later pass of the run loop.
    loop.cancelPerform(this, kUpdatePreview);
    const std::weak_ptr<WDBrushController> weak =
        std::static_pointer_cast<WDBrushController>(shared_from_this());
    loop.performAfterDelay(this, kUpdatePreview, 0, [weak] {
        if (auto s = weak.lock()) s->updatePreview();
    });
    // The randomize button is updated at once, not deferred with the preview.
    enableRandomizeButton();
}

void WDBrushController::brushGeneratorChanged(const sys::Notification& notification) {
    const auto generator = notification.userInfo().get("generator").objectAs<WDStampGenerator>();
    // The same rule as in setBrush: only generators of a class the strip knows become canonical.
    if (generator &&
        WDActiveState::indexForGeneratorClass(generator->className()) != WDActiveState::kNotFound)
        WDActiveState::sharedInstance().setCanonicalGenerator(generator);
    brushChanged();
}

void WDBrushController::brushGeneratorReplaced() {
    // A replaced tip is shown at once, and the table's rows are rebuilt from the brush's current
    // properties.
    if (isViewLoaded()) {
        selectGeneratorItem();
        renderPreview();
        propertyTable->reloadData();
    }
    enableRandomizeButton();
}

void WDBrushController::updatePreview() {
    const auto b = brush();
    if (!b || !isViewLoaded()) return;
    // Refreshes the selected strip button's image from the generator's new preview, only while the
    // selection lies within the buttons.
    if (picker && b->generator() && picker->selectedIndex() < picker->buttons().size())
        picker->setImageForIndex(b->generator()->preview(), picker->selectedIndex());
    renderPreview();
}

void WDBrushController::renderPreview() {
    const auto b = brush();
    if (!b || !preview) return;
    preview->setImage(b->previewImageWithSize(preview->bounds().size));
    ++previewsRendered_;
}

int64_t WDBrushController::numberOfSectionsInTableView(ui::TableView&) {
    // With no brush the table is empty. Otherwise it has one section per property group.
    return brush() ? int64_t(WDBrush::numberOfPropertyGroups()) : 0;
}

int64_t WDBrushController::tableViewNumberOfRowsInSection(ui::TableView&, int64_t section) {
    const auto b = brush();
    if (!b || section < 0) return 0;
    // A group with no property list has zero rows.
    const auto properties = b->propertiesForGroupAtIndex(uint64_t(section));
    return properties ? int64_t(properties->size()) : 0;
}

std::optional<double> WDBrushController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                           int64_t) {
    return isSystemVersion7OrLater() ? 20 : 10;
}

std::shared_ptr<ui::TableViewCell>
WDBrushController::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<WDPropertyCell>(
        table.dequeueReusableCellWithIdentifier(WDPropertyCell::kReuseIdentifier));
    // With no reusable cell, one is loaded from the interface file variant that suits the system
    // version. It arrives through the propertyCell outlet.
    if (!cell)
        cell = InterfaceFile::loadCell(isSystemVersion7OrLater() ? "PropertyCell~iOS7"
                                                                 : "PropertyCell",
                                       *this, &WDBrushController::propertyCell);
    if (!cell) return nullptr;
    const auto b = brush();
    const auto properties = b ? b->propertiesForGroupAtIndex(uint64_t(path.section)) : std::nullopt;
    // For a row outside the group, the cell is returned without a new property, so a reused cell
    // keeps its old one.
    if (properties && path.row() >= 0 && size_t(path.row()) < properties->size())
        cell->setProperty((*properties)[size_t(path.row())]);
    return cell;
}
