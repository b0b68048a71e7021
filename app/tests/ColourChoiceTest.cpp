// The colour button for real: a fresh start on a pad and on a phone, driven
// by touches on the headless host. The palette opens at the button, picks a
// paint colour that is saved and shown, opens again, takes three colours
// from the full picker and gives one back in remove mode; a double tap
// shows the sliders instead.

#include "app/tests/ApplicationProcess.h"

#include "app/PXViewHolder.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"
#include "screens/PXColorPickerViewController.h"
#include "screens/PXColorViewController.h"
#include "screens/PXColorsView.h"
#include "screens/PXSlider.h"

#include <cmath>

namespace apptest {
namespace {

// What Preferences.plist holds once written out.
sys::Dictionary savedPreferences() {
    // Synchronising first means the file read next holds the defaults as they are now, not as they
    // stood at the last write.
    sys::UserDefaults::standard().synchronize();
    auto parsed = sys::PropertyList::parse(readBytes(sys::UserDefaults::standard().file()));
    // A file that does not parse, or whose top level is not a dictionary, gives an empty
    // dictionary, so every lookup on it finds nothing instead of failing.
    if (!parsed || !parsed->dictionary()) return {};
    return *parsed->dictionary();
}

// The palette is stored under WDColorKey as bytes of JSON text, decoded here with WDJSONCoder; the
// count is the length of the decoded array, and 0 when the key is missing, is not data, or does
// not decode to an array.
size_t savedColourCount() {
    const sys::Value stored = savedPreferences().get("WDColorKey");
    if (!stored.data()) return 0;
    WDJSONCoder reader;
    const sys::Value decoded = reader.decodeText(std::string_view(
        reinterpret_cast<const char*>(stored.data()->data()), stored.data()->size()));
    return decoded.array() ? decoded.array()->size() : 0;
}

// Each channel is scaled to 0–255 and rounded to the nearest whole number, so 0.5 gives
// lround(127.5) = 128, and the three are joined with commas, as in "27,157,244", the form the test
// compares.
std::string bytesOf(float red, float green, float blue) {
    std::ostringstream text;
    text << std::lround(red * 255) << "," << std::lround(green * 255) << ","
         << std::lround(blue * 255);
    return text.str();
}

std::string bytesOf(const std::shared_ptr<WDColor>& color) {
    // A null colour gives "none", which keeps a missing colour apart from black, "0,0,0".
    return color ? bytesOf(color->red(), color->green(), color->blue()) : "none";
}

// Drives the launched application through touches on its headless host; failure holds the reason
// the last failed picker addition gave, and stays "none" when every addition worked.
class ColourSteps {
public:
    explicit ColourSteps(LaunchedApplication& app) : app_(app) {}

    PXCanvasViewController& screen() { return app_.controller(); }
    host::HeadlessHost& host() { return app_.host(); }

    // A tap at the middle of a view, then time for the single-tap
    // recogniser to give up waiting for a second tap.
    void tapOn(ui::View& view) {
        // Layout comes first so the view's bounds and position are current when its centre is
        // converted.
        layoutWindows();
        host().tap(view.convertPointToView(view.bounds().center(), nullptr));
        host().advance(0.6);
    }
    void doubleTapOn(ui::View& view) {
        layoutWindows();
        // Both taps land on the same point; the second comes 0.1 s after the first, well inside
        // the 0.6 s a single tap is given to wait.
        const gfx::Point at = view.convertPointToView(view.bounds().center(), nullptr);
        host().tap(at);
        host().advance(0.1);
        host().tap(at);
        host().advance(0.6);
    }

    // As the host does before a frame: where things are to be touched.
    static void layoutWindows() {
        for (const auto& window : ui::Application::shared().windows())
            window->layoutIfNeeded();
    }

    // The palette on screen: in the popover on a pad, presented on a phone.
    std::shared_ptr<PXColorViewController> palette() {
        // Steps take nullptr from this to mean the palette is closed, so anything other than a
        // navigation controller whose first controller is the palette counts as closed.
        std::shared_ptr<ui::ViewController> shown;
        if (screen().popoverController)
            shown = screen().popoverController->contentViewController();
        else if (auto root = app_.delegate().window()->rootViewController())
            shown = root->presentedViewController();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<PXColorViewController>(navigation->viewControllers()[0]);
    }

    // Scrolls the palette's list to the item and taps its cell; false when
    // the cell is not on screen.
    bool tapItem(PXColorViewController& palette, int64_t item) {
        const auto& list = palette.pxColorsView()->myCV();
        const auto ip = ui::IndexPath::forItem(item);
        // Scrolled without animation; the 0.1 s advance and the layout let the list make a cell
        // for the item before it is looked up.
        list->scrollToItemAtIndexPath(ip, ui::CollectionViewScrollPositionCenteredVertically,
                                      false);
        host().advance(0.1);
        layoutWindows();
        const auto cell = list->cellForItemAtIndexPath(ip);
        if (!cell) return false;
        host().tap(cell->convertPointToView(cell->bounds().center(), nullptr));
        // The second after the tap lets whatever the tap starts, such as closing the palette or
        // opening the picker, take effect.
        host().advance(1);
        return true;
    }

    // Adds the paint colour through the full picker: the add cell, then Done.
    bool addThroughPicker(PXColorViewController& palette) {
        // The add cell follows the colours: with 52 colours they are items 0 to 51, the add cell
        // is 52 and the remove cell 53, which is why the list has 54 items.
        if (!tapItem(palette, int64_t(palette.pxColorsView()->colors().size())))
            return fail("the add cell is not shown");
        auto picker = palette.openedPicker();
        if (!picker || !picker->isVisible()) return fail("the add cell opened no picker");
        auto done = picker->navigationItem().rightBarButtonItem();
        if (!done || !done->view()) return fail("the picker has no Done button");
        tapOn(*done->view());
        host().advance(1);
        // Still visible a second after Done means Done did not close the picker.
        if (picker->isVisible()) return fail("Done left the picker open");
        return true;
    }

    // Returns false so a caller can write return fail(...); only the most recent reason is kept.
    bool fail(std::string what) {
        failure = std::move(what);
        return false;
    }
    std::string failure = "none";

private:
    LaunchedApplication& app_;
};

// Any device name other than "pad" gets the phone profile; the report file is named after the
// device, and the return codes 10 to 13 tell which stage stopped the step.
int colourChoiceStep(const fs::path& out, const std::string& device) {
    ReportWriter report(out / (device + ".txt"));
    LaunchedApplication app(device == "pad" ? ui::DeviceProfile::pad()
                                            : ui::DeviceProfile::phone());
    if (!app.waitUntilReady()) return 10;
    ColourSteps steps(app);
    auto& screen = steps.screen();
    auto& state = WDActiveState::sharedInstance();

    steps.tapOn(*screen.colorBtn);
    auto palette = steps.palette();
    if (!palette) return 11;
    report.set("title", palette->navigationItem().title().value_or(""));
    report.set("colours", palette->pxColorsView()->colors().size());
    report.set("items", palette->pxColorsView()->myCV()->numberOfItemsInSection(0));
    report.set("popover", screen.popoverVisible());

    // The colour at item 7 becomes the paint colour; the test expects it as 27,157,244 in the
    // active state, the saved settings, the button and both sliders.
    steps.tapItem(*palette, 7);
    report.set("closedAfterPick", steps.palette() == nullptr);
    report.set("paint", bytesOf(state.paintColor()));
    // The paint colour is stored as a dictionary; a missing or otherwise typed value is reported
    // as "none".
    const sys::Value stored = savedPreferences().get("WDPaintColorKey");
    report.set("saved", stored.dictionary()
                            ? bytesOf(WDColor::colorWithDictionary(*stored.dictionary()))
                            : "none");
    // A button with no background colour reads as clear, so its channels report as "0,0,0".
    const auto button = screen.colorBtn->backgroundColour().value_or(ui::Colour::clear());
    report.set("button", bytesOf(float(button.red), float(button.green), float(button.blue)));
    report.set("sizeSlider", bytesOf(screen.brushSizeSlider->color()));
    report.set("alphaSlider", bytesOf(screen.brushAlphaSlider->color()));

    // Open again; on a pad a second tap closes it, on a phone Cancel does.
    steps.tapOn(*screen.colorBtn);
    report.set("reopened", steps.palette() != nullptr);
    // On a phone the right bar item is taken as Cancel; if no palette is found, nothing is tapped
    // and closedAgain reports what is on screen.
    if (device == "pad") {
        steps.tapOn(*screen.colorBtn);
    } else if (auto again = steps.palette()) {
        auto cancel = again->navigationItem().rightBarButtonItem();
        if (cancel && cancel->view()) steps.tapOn(*cancel->view());
    }
    report.set("closedAgain", steps.palette() == nullptr);

    // The toggle is judged against the starting state, so the step does not depend on whether the
    // sliders start shown; the second double tap should put them back.
    const bool slidersBefore = screen.isShowSlider();
    steps.doubleTapOn(*screen.colorBtn);
    report.set("slidersToggled", screen.isShowSlider() != slidersBefore);
    report.set("paletteAfterDoubleTap", steps.palette() != nullptr);
    steps.doubleTapOn(*screen.colorBtn);
    report.set("slidersBack", screen.isShowSlider() == slidersBefore);

    steps.tapOn(*screen.colorBtn);
    palette = steps.palette();
    if (!palette) return 12;
    int added = 0;
    // Each of the three attempts counts only when the picker opened and closed through Done; a
    // failed one leaves its reason in steps.failure.
    for (int i = 0; i < 3; ++i)
        added += steps.addThroughPicker(*palette) ? 1 : 0;
    report.set("added", added);
    report.set("failure", steps.failure);
    report.set("listed", palette->pxColorsView()->colors().size());
    report.set("savedAfterAdding", savedColourCount());

    const int64_t count = int64_t(palette->pxColorsView()->colors().size());
    // After three additions there are 55 colours, so the add cell is item 55 and the remove cell
    // item 56.
    steps.tapItem(*palette, count + 1); // the remove cell
    report.set("removeMode", palette->pxColorsView()->isInEdit());
    // The test expects the tap on item 53 to leave 55 colours and the tap on item 54 to bring them
    // to 54, with the saved palette following.
    steps.tapItem(*palette, 53);
    report.set("after53", palette->pxColorsView()->colors().size());
    steps.tapItem(*palette, 54);
    report.set("after54", palette->pxColorsView()->colors().size());
    report.set("savedAfterRemoving", savedColourCount());
    report.set("stillOpen", steps.palette() != nullptr);
    return app.quit() ? 0 : 13;
}
const ChildStep colourChoice("colour-choice", colourChoiceStep);

class ColourChoiceTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ColourChoiceTest, TheColourButtonsPaletteWorksEndToEnd) {
    const std::string device = GetParam();
    // Each device gets its own home and output folders under PENTIMO_HOME, removed and made again
    // so every run starts from nothing.
    const fs::path root = fs::path(std::getenv("PENTIMO_HOME"));
    const fs::path home = root / ("colour-" + device + "-home");
    const fs::path out = root / ("colour-" + device + "-out");
    fs::remove_all(home);
    fs::remove_all(out);
    fs::create_directories(home);
    fs::create_directories(out);
    // Runs the step registered as "colour-choice" in a child process with the device name as its
    // argument; 0 means every stage was reached and the quit saved.
    ASSERT_EQ(runInChild(home, "colour-choice", out, device), 0);
    Report report = readReport(out / (device + ".txt"));
    EXPECT_EQ(report["title"], "Select Color");
    EXPECT_EQ(report["colours"], "52");
    // Two more items than colours: the add cell and the remove cell.
    EXPECT_EQ(report["items"], "54");
    EXPECT_EQ(report["popover"], device == "pad" ? "1" : "0");
    EXPECT_EQ(report["closedAfterPick"], "1");
    EXPECT_EQ(report["paint"], "27,157,244");
    EXPECT_EQ(report["saved"], "27,157,244");
    EXPECT_EQ(report["button"], "27,157,244");
    EXPECT_EQ(report["sizeSlider"], "27,157,244");
    EXPECT_EQ(report["alphaSlider"], "27,157,244");
    EXPECT_EQ(report["reopened"], "1");
    EXPECT_EQ(report["closedAgain"], "1");
    EXPECT_EQ(report["slidersToggled"], "1");
    EXPECT_EQ(report["paletteAfterDoubleTap"], "0");
    EXPECT_EQ(report["slidersBack"], "1");
    EXPECT_EQ(report["added"], "3") << report["failure"];
    // 52 starting colours plus the 3 added.
    EXPECT_EQ(report["listed"], "55");
    EXPECT_EQ(report["savedAfterAdding"], "55");
    EXPECT_EQ(report["removeMode"], "1");
    EXPECT_EQ(report["after53"], "55");
    EXPECT_EQ(report["after54"], "54");
    EXPECT_EQ(report["savedAfterRemoving"], "54");
    EXPECT_EQ(report["stillOpen"], "1");
}

// Every check runs once for the pad profile, where the palette is a popover, and once for the
// phone, where it is presented.
INSTANTIATE_TEST_SUITE_P(Devices, ColourChoiceTest, ::testing::Values("pad", "phone"));

} // namespace
} // namespace apptest
