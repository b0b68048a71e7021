/*
 * Lets the user choose the size of a new painting from presets read from a bundled property list,
 * one preset per page of a paging scroll view that shows each preset as a scaled mini canvas. The
 * chosen page, the two custom sides and one rotation flag per preset persist in user defaults, so
 * the chooser reopens where it was left. Scrolling, the page control, the side fields, the rotate
 * button and taps on a canvas all funnel into setCurrentPage or updateDimensions, which keep
 * width_, height_, the labels and the tile in step. loadView builds the views, viewDidLoad wires
 * them, and viewWillAppear lays out the pages and restores the stored page; Create hands the size
 * to the browser.
 */
#include "legacy/WDPaintingSizeController.h"

#include "base/DeviceTests.h"
#include "base/ImageAdditions.h"
#include "base/ViewAdditions.h"
#include "legacy/BarInsets.h"
#include "legacy/InterfaceFile.h"
#include "legacy/WDBrowserController.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// User-defaults keys: the chosen page index, the two custom sides (written as floats), and an
// array of booleans telling for each preset whether it shows turned.
constexpr const char* kSizeIndex = "WDPaintingSizeIndex";
constexpr const char* kCustomWidth = "WDCustomSizeWidth";
constexpr const char* kCustomHeight = "WDCustomSizeHeight";
constexpr const char* kRotated = "WDPaintingOrientationRotated";

sys::UserDefaults& defaults() { return sys::UserDefaults::standard(); }

// Null both for an index past the list and for an entry that is not a dictionary, so every caller
// treats the two alike as no preset.
const sys::Dictionary* entryAt(const sys::Array& list, size_t index) {
    return index < list.size() ? list[index].dictionary() : nullptr;
}

// A missing key and a value that is not an int32 both read as 0, which the positive-size filter of
// loadConfiguration rejects.
int32_t intIn(const sys::Dictionary& entry, std::string_view key) {
    const sys::Value* value = entry.find(key);
    return value ? value->int32Value().value_or(0) : 0;
}

// A stored custom side, kept to the sizes a painting may have.
unsigned storedSide(const char* key) {
    // A non-finite stored value falls back to the minimum; any other is rounded and clamped, so a
    // stored 123.6 within range comes back as 124.
    const double stored = defaults().doubleForKey(key);
    if (!std::isfinite(stored)) return WDPaintingSizeController::kMinDimension;
    return unsigned(std::clamp(std::round(stored), double(WDPaintingSizeController::kMinDimension),
                               double(WDPaintingSizeController::kMaxDimension)));
}

// No stored array, an array too short for the page, or an entry that is not a boolean all mean the
// preset is not turned.
bool rotatedAt(size_t page) {
    const auto flags = defaults().arrayForKey(kRotated);
    if (!flags || page >= flags->size()) return false;
    return (*flags)[page].boolValue().value_or(false);
}

// The interface file of the pager: title strip, pages, the size below.
void registerSizeChooser() {
    // Registers the builder once however many choosers load their views.
    static std::once_flag once;
    std::call_once(once, [] {
        InterfaceFile::registerBuilder<WDPaintingSizeController>(
            "SizeChooser", [](WDPaintingSizeController& owner) {
                // Frames follow a 320 × 400 design; autoresizing and viewWillLayoutSubviews move
                // them to the real bounds.
                auto root = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 400});
                root->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                          ui::AutoresizingFlexibleHeight);
                auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 40});
                header->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
                owner.titleLabel = std::make_shared<ui::Label>(gfx::Rect{0, 8, 320, 28});
                owner.titleLabel->setTextAlignment(gfx::TextAlignment::Center);
                owner.titleLabel->setFont(gfx::Font::boldSystemFont(17));
                owner.titleLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
                header->addSubview(owner.titleLabel);
                root->addSubview(header);
                owner.scrollView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 40, 320, 300});
                // One preset a page: a released drag settles on a whole page.
                owner.scrollView->setPagingEnabled(true);
                owner.scrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                                      ui::AutoresizingFlexibleHeight);
                root->addSubview(owner.scrollView);
                // Every control of the size row shares this y: width field at 70, the × at 150,
                // height field at 170 and the rotate button at 275 of the 320-point width.
                const double row = 350;
                owner.sizeLabel = std::make_shared<ui::Label>(gfx::Rect{0, row, 320, 30});
                owner.sizeLabel->setTextAlignment(gfx::TextAlignment::Center);
                owner.sizeLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                                     ui::AutoresizingFlexibleTopMargin);
                owner.widthField = std::make_shared<ui::TextField>(gfx::Rect{70, row, 80, 30});
                owner.xLabel = std::make_shared<ui::Label>(gfx::Rect{150, row, 20, 30});
                owner.xLabel->setText("\u00d7");
                owner.xLabel->setTextAlignment(gfx::TextAlignment::Center);
                owner.heightField = std::make_shared<ui::TextField>(gfx::Rect{170, row, 80, 30});
                for (const auto& field : {owner.widthField, owner.heightField}) {
                    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
                    field->setTextAlignment(gfx::TextAlignment::Center);
                    field->setKeyboardType(ui::KeyboardType::NumberPad);
                }
                owner.rotateButton = std::make_shared<ui::Button>(gfx::Rect{275, row, 30, 30});
                for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{
                         owner.widthField, owner.xLabel, owner.heightField, owner.rotateButton}) {
                    v->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                           ui::AutoresizingFlexibleRightMargin |
                                           ui::AutoresizingFlexibleTopMargin);
                    root->addSubview(v);
                }
                // Added last, so the label lies over the fields; showSize hides one or the other,
                // so only one is seen.
                root->addSubview(owner.sizeLabel);
                return root;
            });
    });
}

} // namespace

std::shared_ptr<WDPaintingSizeController> WDPaintingSizeController::make() {
    return std::make_shared<WDPaintingSizeController>();
}

WDPaintingSizeController::WDPaintingSizeController() { setTitle(sys::localized("New Painting")); }

// Picks the HD or low-resolution preset file. A missing file is turned into an error so that it
// and unparsable or non-array text take the same path: logged, and an empty list, which means no
// pages at all.
sys::Array WDPaintingSizeController::loadConfiguration() {
    const auto file = sys::Paths::resources() /
                      (isHDCapableDevice() ? "DocSizes.plist" : "DocSizes_LowRes.plist");
    auto text = sys::FileIO::read(file);
    auto parsed = text ? sys::PropertyList::parse(*text)
                       : sys::Expected<sys::Value>(sys::Error::make("FileIO", 2, ""));
    if (!parsed || !parsed->array()) {
        sys::logf("The size presets %s cannot be read", file.c_str());
        return {};
    }
    // Only entries with a positive size count.
    sys::Array presets;
    // Dictionaries with a Custom key are kept whatever their sides; others need both Width and
    // Height above 0. Page indices everywhere refer to this filtered list.
    for (const sys::Value& entry : *parsed->array())
        if (const sys::Dictionary* d = entry.dictionary();
            d && (d->contains("Custom") || (intIn(*d, "Width") > 0 && intIn(*d, "Height") > 0)))
            presets.push_back(entry);
    return presets;
}

// Seeds the stored page only when it is missing or out of range, choosing the preset whose pixel
// area is nearest the screen's. With a 320 × 480 screen at scale 2 the area is 640 × 960 = 614400;
// a 768 × 768 preset (589824, difference 24576) beats 1024 × 768 (786432, difference 172032).
void WDPaintingSizeController::registerDefaults() {
    const sys::Array presets = loadConfiguration();
    const int count = int(presets.size());
    const sys::Value stored = defaults().objectForKey(kSizeIndex);
    const auto index = stored.int64Value();
    if (count > 0 && (!index || *index < 0 || *index >= count)) {
        const ui::Screen& screen = ui::Screen::main();
        const float scale = float(screen.scale());
        const int32_t area =
            int32_t(screen.bounds().width() * scale) * int32_t(screen.bounds().height() * scale);
        // The comparison is strict, so on a tie the earliest preset wins.
        int best = 0;
        int64_t bestDifference = -1;
        for (int i = 0; i < count; ++i) {
            const sys::Dictionary& entry = *presets[size_t(i)].dictionary();
            // Custom sides are clamped before they are multiplied.
            const int32_t w = entry.contains("Custom") ? int32_t(storedSide(kCustomWidth))
                                                       : std::min(intIn(entry, "Width"), 1 << 15);
            const int32_t h = entry.contains("Custom") ? int32_t(storedSide(kCustomHeight))
                                                       : std::min(intIn(entry, "Height"), 1 << 15);
            const int64_t difference = std::llabs(int64_t(w) * h - area);
            if (bestDifference < 0 || difference < bestDifference) {
                best = i;
                bestDifference = difference;
            }
        }
        defaults().setInteger(best, kSizeIndex);
    }
    // Whenever the flag count differs from the preset count all flags are reset to false, so a
    // changed preset file drops every stored turn instead of shifting turns onto other pages.
    const auto flags = defaults().arrayForKey(kRotated);
    if (!flags || flags->size() != presets.size())
        defaults().setArray(sys::Array(presets.size(), sys::Value(false)), kRotated);
}

// Loaded on first use and cached for the controller's life; every page count and lookup reads this
// same list.
const sys::Array& WDPaintingSizeController::configuration() {
    if (!configuration_) configuration_ = loadConfiguration();
    return *configuration_;
}

bool WDPaintingSizeController::isCustomSize() {
    const sys::Dictionary* entry = entryAt(configuration(), currentPage_);
    return entry && entry->contains("Custom");
}

// An index past the list gives an empty size. A custom page returns the stored sides as they are,
// since rotate swaps the stored sides themselves; a preset's sides are clamped to 1…kMaxDimension
// and swapped when its flag is set.
gfx::Size WDPaintingSizeController::sizeForPage(size_t page) {
    const sys::Dictionary* entry = entryAt(configuration(), page);
    if (!entry) return {};
    if (entry->contains("Custom"))
        return {double(storedSide(kCustomWidth)), double(storedSide(kCustomHeight))};
    const double w = std::clamp(intIn(*entry, "Width"), 1, int(kMaxDimension));
    const double h = std::clamp(intIn(*entry, "Height"), 1, int(kMaxDimension));
    return rotatedAt(page) ? gfx::Size{h, w} : gfx::Size{w, h};
}

// Returns the page count, so the last valid page is one less, as setCurrentPage and
// scrollViewDidScroll use it.
size_t WDPaintingSizeController::maxValidPage() { return configuration().size(); }

// Scale at which a kMaxDimension side fits the scroll view's shorter side less a 50-point margin;
// with a 300-point-high view that is 250 / kMaxDimension. Before the scroll view exists it is 0,
// making every scaled size empty.
float WDPaintingSizeController::canvasScalePercentage() const {
    if (!scrollView) return 0;
    const gfx::Rect f = scrollView->frame();
    return float((std::min(f.width(), f.height()) - 50) / kMaxDimension);
}

gfx::Size WDPaintingSizeController::scaledSize(gfx::Size size) const {
    const double scale = canvasScalePercentage();
    return {std::round(size.width * scale), std::round(size.height * scale)};
}

gfx::Rect WDPaintingSizeController::currentMiniCanvasFrame() const {
    if (currentPage_ >= miniCanvases_.size() || !scrollView) return {};
    gfx::Rect frame = miniCanvases_[currentPage_]->frame();
    frame.origin.x -= scrollView->bounds().minX();
    return frame;
}

// Views -----------------------------------------------------------------------------------

void WDPaintingSizeController::loadView() {
    // The builder must be registered before the interface file is loaded by name.
    registerSizeChooser();
    InterfaceFile::loadControllerView("SizeChooser", *this);
}

void WDPaintingSizeController::viewDidLoad() {
    // Every callback below holds only a weak reference, so bar items, controls and recognizers do
    // not keep the controller alive.
    std::weak_ptr<WDPaintingSizeController> weak =
        std::static_pointer_cast<WDPaintingSizeController>(shared_from_this());
    auto self = [weak] { return weak.lock(); };
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        sys::localized("Create"), ui::BarButtonItemStyle::Bordered, [self](ui::BarButtonItem&) {
            if (auto s = self()) s->create();
        }));
    if (isPhoneIdiom())
        navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
            ui::BarButtonSystemItem::Cancel, [self](ui::BarButtonItem&) {
                if (auto s = self()) s->cancel();
            }));
    const bool modern = isSystemVersion7OrLater();
    if (!modern || isPhoneIdiom()) view()->setBackgroundColour(ui::Colour::grey(0.95));
    pageControl = std::make_shared<ui::PageControl>();
    pageControl->setNumberOfPages(int(maxValidPage()));
    // With deferred display a tap does not move the dot by itself; scrollViewDidScroll sets the
    // page once scrolling has actually reached it.
    pageControl->setDefersCurrentPageDisplay(true);
    pageControl->addTarget(
        "pageControlValueChanged",
        [self](ui::Control&, const ui::Event*) {
            if (auto s = self()) s->pageControlValueChanged();
        },
        ui::ControlEventValueChanged);
    pageControl->sizeToFit();
    setWidth(*pageControl, 320);
    if (modern) {
        pageControl->setPageIndicatorTintColour(ui::Colour::grey(0.8));
        // The current dot must show on the light bar.
        pageControl->setCurrentPageIndicatorTintColour(ui::Colour::grey(0.35));
    }
    auto flexible = ui::BarButtonItem::flexibleSpace();
    setToolbarItems({flexible, ui::BarButtonItem::withCustomView(pageControl), flexible});
    if (modern && rotateButton)
        rotateButton->setImage(relevantImageNamed("rotate.png"), ui::ControlStateNormal);
    if (rotateButton)
        rotateButton->addTarget(
            "rotate",
            [self](ui::Control&, const ui::Event*) {
                if (auto s = self()) s->rotate();
            },
            ui::ControlEventTouchUpInside);
    // A rule one device pixel thick along the bottom of the title strip.
    if (titleLabel && titleLabel->superview()) {
        const ui::ViewPtr strip = titleLabel->superview();
        const double hairline = 1 / ui::Screen::main().scale();
        auto line = std::make_shared<ui::View>(
            gfx::Rect{0, strip->bounds().height() - hairline, strip->bounds().width(), hairline});
        line->setBackgroundColour(ui::Colour::grey(0.8));
        line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        strip->addSubview(line);
    }
    for (const auto& field : {widthField, heightField}) {
        if (!field) continue;
        // The delegate filters keystrokes to digits; the target takes the value when editing ends
        // or Return is pressed.
        field->setDelegate(weak);
        auto edited = [self](ui::Control& sender, const ui::Event*) {
            if (auto s = self()) s->fieldEdited(static_cast<ui::TextField&>(sender));
        };
        field->addTarget("fieldEdited", edited,
                         ui::ControlEventEditingDidEnd | ui::ControlEventEditingDidEndOnExit);
    }
    if (scrollView) {
        scrollView->setShowsHorizontalScrollIndicator(false);
        scrollView->setShowsVerticalScrollIndicator(false);
        scrollView->setOpaque(true);
        scrollView->setDelegate(weak);
    }
    setPreferredContentSize(view()->frame().size);
}

void WDPaintingSizeController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setToolbarHidden(false, false);
    configureScrollView();
    // A negative stored index is read as 0; one too large is clamped by setCurrentPage. The tiles
    // are laid out first so that the scroll to the page has content to move to, and that scroll
    // reports the page already current, so nothing changes again.
    setCurrentPage(size_t(std::max(0, defaults().integerForKey(kSizeIndex))));
    scrollToPage(currentPage_, false);
    if (pageControl) pageControl->setCurrentPage(int(currentPage_));
}

void WDPaintingSizeController::viewWillLayoutSubviews() {
    // Title strip under the navigation bar, the size row above the tool bar,
    // the pages between.
    const gfx::EdgeInsets insets = barInsets(*this);
    const gfx::Rect b = view()->bounds();
    const double stripHeight = 40, rowHeight = 30, rowGap = 12;
    if (titleLabel && titleLabel->superview())
        titleLabel->superview()->setFrame({0, insets.top, b.width(), stripHeight});
    // For bounds 600 high with a 44-point bottom inset the row sits at 600 − 44 − 12 − 30 = 514.
    const double rowY = b.height() - insets.bottom - rowGap - rowHeight;
    for (const ui::ViewPtr& v :
         std::vector<ui::ViewPtr>{sizeLabel, widthField, xLabel, heightField, rotateButton}) {
        if (!v) continue;
        gfx::Rect f = v->frame();
        f.origin.y = rowY;
        if (v == sizeLabel) f.size.width = b.width();
        v->setFrame(f);
    }
    if (rotateButton) {
        gfx::Rect f = rotateButton->frame();
        f.origin.x = b.width() - f.width() - 15;
        rotateButton->setFrame(f);
    }
    if (!scrollView) return;
    const double top = insets.top + stripHeight;
    // The pages fill the space between the strip and the size row less one gap, never a negative
    // height.
    scrollView->setFrame({0, top, b.width(), std::max(0.0, rowY - rowGap - top)});
    // Rebuilt only when the bounds size differs from the one last configured and the tiles exist,
    // that is after viewWillAppear. The delegate is detached because configureScrollView resets
    // the offset to 0, which would otherwise report page 0 and switch to it.
    if (scrollView->bounds().size != configuredSize_ && !miniCanvases_.empty()) {
        // Laid out again for the new size on the page shown, which the
        // offset's reset on the way must not change.
        scrollView->setDelegate({});
        configureScrollView();
        scrollToPage(currentPage_, false);
        scrollView->setDelegate(
            std::static_pointer_cast<WDPaintingSizeController>(shared_from_this()));
    }
}

void WDPaintingSizeController::configureScrollView() {
    if (!scrollView) return;
    configuredSize_ = scrollView->bounds().size;
    const gfx::Rect b = scrollView->bounds();
    const size_t count = maxValidPage();
    // One page width of content per preset, so paging stops on each.
    scrollView->setContentSize({b.width() * double(count), b.height()});
    scrollView->setContentOffset({0, 0});
    std::weak_ptr<WDPaintingSizeController> weak =
        std::static_pointer_cast<WDPaintingSizeController>(shared_from_this());
    // The first call creates the tiles; later calls only reframe those that exist, the cached list
    // keeping the count the same.
    const bool fresh = miniCanvases_.empty();
    for (size_t i = 0; i < count; ++i) {
        const gfx::Size size = scaledSize(sizeForPage(i));
        const gfx::Rect tile{0, 0, size.width, size.height};
        // The centre of page i: half a page plus i page widths across.
        const gfx::Point pivot{b.width() / 2 + float(scrollView->frame().width() * double(i)),
                               b.height() / 2};
        if (!fresh && i < miniCanvases_.size()) {
            miniCanvases_[i]->setFrame(tile);
            miniCanvases_[i]->setPivot(pivot);
            continue;
        }
        auto canvas = std::make_shared<WDGradientView>(tile);
        scrollView->addSubview(canvas);
        canvas->setPivot(pivot);
        // A double tap creates the painting at the current size; a single tap rotates, but only
        // after the double tap has failed, so a double tap never rotates first.
        auto twice = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto s = weak.lock()) s->create();
        });
        twice->setNumberOfTapsRequired(2);
        auto once = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto s = weak.lock()) s->rotate();
        });
        once->requireGestureRecognizerToFail(twice);
        canvas->addGestureRecognizer(twice);
        canvas->addGestureRecognizer(once);
        canvas->setUserInteractionEnabled(true);
        miniCanvases_.push_back(canvas);
    }
}

void WDPaintingSizeController::showSize() {
    // A custom page shows the editable fields, a preset only the read-only label.
    const bool custom = isCustomSize();
    if (sizeLabel) sizeLabel->setHidden(custom);
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{widthField, heightField, xLabel})
        if (v) v->setHidden(!custom);
    if (custom) {
        if (widthField) widthField->setText(std::to_string(width_));
        if (heightField) heightField->setText(std::to_string(height_));
    } else if (sizeLabel) {
        sizeLabel->setText(std::to_string(width_) + " \u00d7 " + std::to_string(height_));
    }
}

// With no pages nothing changes. Takes the title from the entry's Name, empty when it is missing
// or not a string, loads the page's size into width_ and height_, and stores the page so the next
// opening starts on it.
void WDPaintingSizeController::setCurrentPage(size_t page) {
    if (maxValidPage() == 0) return;
    page = std::min(page, maxValidPage() - 1);
    currentPage_ = page;
    const sys::Dictionary* entry = entryAt(configuration(), page);
    if (titleLabel && entry) {
        const sys::Value* name = entry->find("Name");
        titleLabel->setText(name && name->string() ? *name->string() : std::string());
    }
    const gfx::Size size = sizeForPage(page);
    width_ = unsigned(size.width);
    height_ = unsigned(size.height);
    showSize();
    defaults().setInteger(int(page), kSizeIndex);
}

void WDPaintingSizeController::updateDimensions() {
    showSize();
    // Without a tile for the page only the labels change. The new frame is centred on the tile's
    // pivot and floored to whole points: pivot (160, 150) and size 100 × 60 give origin (110,
    // 120).
    if (currentPage_ >= miniCanvases_.size()) return;
    auto canvas = miniCanvases_[currentPage_];
    const gfx::Size size = scaledSize({double(width_), double(height_)});
    const gfx::Point pivot = canvas->pivot();
    const gfx::Rect frame{std::floor(pivot.x - size.width / 2),
                          std::floor(pivot.y - size.height / 2), size.width, size.height};
    ui::View::animate(0.2, 0, ui::AnimationCurve::EaseInOut,
                      [canvas, frame] { canvas->setFrame(frame); });
}

void WDPaintingSizeController::scrollToPage(size_t page, bool animated) {
    if (!scrollView) return;
    // One bounds width of offset per page, matching the content size set in configureScrollView.
    scrollView->setContentOffsetAnimated({float(scrollView->bounds().width() * double(page)), 0},
                                         animated);
}

void WDPaintingSizeController::scrollViewDidScroll(ui::ScrollView& scroll) {
    const double pageWidth = scroll.bounds().width();
    if (pageWidth <= 0 || maxValidPage() == 0) return;
    // Rounding switches the page once more than half of the next one is in view: width 320 and
    // offset 170 give 0.53, page 1. Negative overscroll stays on page 0 and overscroll past the
    // end on the last page.
    const double position = std::max(0.0, std::round(scroll.contentOffset().x / pageWidth));
    const size_t page = std::min(size_t(position), maxValidPage() - 1);
    if (page == currentPage_) return;
    // Editing is ended first, so a side still being typed is taken while the page it belongs to is
    // current.
    commitEdits();
    setCurrentPage(page);
    if (pageControl) pageControl->setCurrentPage(int(page));
}

void WDPaintingSizeController::pageControlValueChanged() {
    if (!pageControl) return;
    // A tap on the control only scrolls; the page itself changes in scrollViewDidScroll as the
    // scroll passes halfway.
    const size_t page = size_t(pageControl->currentPage());
    if (page != currentPage_) scrollToPage(page, true);
}

void WDPaintingSizeController::commitEdits() {
    for (const auto& field : {widthField, heightField})
        if (field) field->endEditing(true);
}

bool WDPaintingSizeController::textFieldShouldChangeCharactersInRange(
    ui::TextField& field, size_t location, size_t length, const std::string& replacement) {
    // Builds the text as it would read after the edit and accepts it only when every character is
    // a digit; an empty result is accepted, so the field can be cleared. Return is checked against
    // the current text, and a location past the end leaves it unchanged.
    std::string candidate = field.text();
    if (replacement != "\n" && location <= candidate.size())
        candidate.replace(location, std::min(length, candidate.size() - location), replacement);
    return std::all_of(candidate.begin(), candidate.end(),
                       [](unsigned char c) { return c >= '0' && c <= '9'; });
}

void WDPaintingSizeController::fieldEdited(ui::TextField& field) {
    const std::string& text = field.text();
    char* end = nullptr;
    // The whole text must parse as a finite number. The value is clamped to the allowed sides and
    // rounded, and stored only when it differs. Both fields are then rewritten from width_ and
    // height_, so empty or rejected input shows the side in force and a value under kMinDimension
    // shows as kMinDimension.
    const double parsed = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    if (!text.empty() && end && *end == '\0' && std::isfinite(parsed)) {
        const auto value =
            unsigned(std::round(std::clamp(parsed, double(kMinDimension), double(kMaxDimension))));
        // The width field is told apart by identity; any other field counts as the height.
        const bool isWidth = &field == widthField.get();
        if (isWidth && value != width_) {
            width_ = value;
            defaults().setFloat(float(value), kCustomWidth);
            updateDimensions();
        } else if (!isWidth && value != height_) {
            height_ = value;
            defaults().setFloat(float(value), kCustomHeight);
            updateDimensions();
        }
    }
    if (widthField) widthField->setText(std::to_string(width_));
    if (heightField) heightField->setText(std::to_string(height_));
}

void WDPaintingSizeController::rotate() {
    // A side still being typed is taken before the sides are swapped.
    commitEdits();
    std::swap(width_, height_);
    updateDimensions();
    // A custom page turns by storing its swapped sides, which sizeForPage reads back; it has no
    // flag.
    if (isCustomSize()) {
        defaults().setFloat(float(width_), kCustomWidth);
        defaults().setFloat(float(height_), kCustomHeight);
        return;
    }
    sys::Array flags =
        defaults().arrayForKey(kRotated).value_or(sys::Array(maxValidPage(), sys::Value(false)));
    if (flags.size() != maxValidPage()) flags.assign(maxValidPage(), sys::Value(false));
    // Set exactly when the preset now shows with its sides swapped, so that
    // a landscape preset keeps its turn as well as a portrait one.
    const sys::Dictionary* entry = entryAt(configuration(), currentPage_);
    // The flag follows from comparing the shown width with the preset's clamped Width instead of
    // toggling: for a 1024 × 768 preset one rotate leaves width 768, so true; a second leaves
    // 1024, so false. A square preset never gets a flag.
    const bool swapped =
        entry && int32_t(width_) != std::clamp(intIn(*entry, "Width"), 1, int(kMaxDimension));
    flags[currentPage_] = sys::Value(swapped);
    defaults().setArray(std::move(flags), kRotated);
}

void WDPaintingSizeController::create() {
    commitEdits();
    // If the browser is gone nothing is created, but the chooser is dismissed all the same.
    if (auto browser = browser_.lock())
        browser->createNewPainting({double(width_), double(height_)});
    dismissViewControllerAnimated(true);
}

void WDPaintingSizeController::cancel() { dismissViewControllerAnimated(true); }

// Device rotation -------------------------------------------------------------------------

void WDPaintingSizeController::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
    if (!scrollView) return;
    rotatingBackground_ = std::make_shared<ui::View>(scrollView->frame());
    rotatingBackground_->setBackgroundColour(ui::Colour::grey(0.95));
    view()->insertSubviewAbove(rotatingBackground_, scrollView);
    rotatingMiniCanvas_ = std::make_shared<WDGradientView>(currentMiniCanvasFrame());
    rotatingMiniCanvas_->setShadowOpacity(0);
    rotatingBackground_->addSubview(rotatingMiniCanvas_);
    scrollView->setDelegate({});
}

void WDPaintingSizeController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation,
                                                                         double) {
    if (!scrollView || !rotatingBackground_) return;
    scrollView->setHidden(true);
    ui::View::performWithoutAnimation([this] {
        configureScrollView();
        scrollView->setDelegate(
            std::static_pointer_cast<WDPaintingSizeController>(shared_from_this()));
        scrollToPage(currentPage_, false);
    });
    rotatingBackground_->setFrame(scrollView->frame());
    rotatingMiniCanvas_->setFrame(currentMiniCanvasFrame());
}

void WDPaintingSizeController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    if (rotatingBackground_) rotatingBackground_->removeFromSuperview();
    rotatingBackground_ = nullptr;
    rotatingMiniCanvas_ = nullptr;
    if (scrollView) scrollView->setHidden(false);
}
