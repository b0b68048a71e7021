/*
 * Tests how the shared active state keeps its colour data across restarts: the list of paint
 * colours, the current paint colour, the swatches and the device identifier. The fixture's state()
 * builds the active state and stored() reads what went into the user defaults. restart() builds
 * the state again from those defaults. The helpers turn byte-valued components into colours,
 * compare colours with a tolerance, and decode the stored colour list from its JSON data. Each
 * test then checks first-launch defaults, deferred and coalesced writes, edits to the list,
 * fallbacks for damaged stored values, and swatches that are written but never read back.
 */
#include "base/WDColor.h"
#include "brush/tests/ActiveStateTestSupport.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using activetest::ActiveStateRecorder;
using activetest::ActiveStateTest;

std::shared_ptr<WDColor> rgb(int red, int green, int blue) {
    return WDColor::colorWithRed(red / 255.0f, green / 255.0f, blue / 255.0f, 1);
}

// Stored colours keep single precision (far below a byte step).
bool sameColor(const std::shared_ptr<WDColor>& a, const std::shared_ptr<WDColor>& b) {
    if (!a || !b) return false;
    // A byte step is 1/255, about 0.0039, so a 1e-4 tolerance still tells neighbouring byte values
    // apart while absorbing float rounding.
    const auto near = [](double x, double y) { return std::abs(x - y) < 1e-4; };
    return near(a->red(), b->red()) && near(a->green(), b->green()) && near(a->blue(), b->blue()) &&
           near(a->alpha(), b->alpha());
}

// The colours the stored list reads back as.
std::vector<std::shared_ptr<WDColor>> storedColors(const sys::Value& value) {
    std::vector<std::shared_ptr<WDColor>> colors;
    const sys::Data* data = value.data();
    // A stored value that is not data gives an empty list, not a failure.
    if (!data) return colors;
    WDJSONCoder reader;
    const sys::Value list = reader.decodeText(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    // Each decoded element's conversion result is pushed in order, so the indices here match the
    // active state's list.
    for (const auto& element : *list.array())
        colors.push_back(element.objectAs<WDColor>());
    return colors;
}

// Copies the text's bytes into Data, as if the JSON had been saved as raw bytes.
sys::Data textData(std::string_view text) { return sys::Data(text.begin(), text.end()); }

// state(), restart(), stored() and freshInstall() come from the ActiveStateTest base class.
class WDActiveStateColorsTest : public ActiveStateTest {};

TEST_F(WDActiveStateColorsTest, FirstLaunchStoresTheDefaultListRedAndADeviceIdentifier) {
    auto& active = state();
    const auto& colors = active.paintColorsArray();
    ASSERT_EQ(colors.size(), 52u);
    EXPECT_TRUE(sameColor(colors[7], rgb(27, 157, 244)));
    EXPECT_TRUE(sameColor(colors[29], rgb(255, 0, 51)));
    // The default list holds a repeated entry: position 45 equals position 29.
    EXPECT_TRUE(colors[45]->isEqual(*colors[29]));
    EXPECT_TRUE(sameColor(colors[51], rgb(255, 204, 51)));
    // colorDefaultCount() is asserted apart from the list length, and the two differ (54 against
    // 52).
    EXPECT_EQ(WDActiveState::colorDefaultCount(), 54u);

    // The list is saved when the state is built, not only after an edit.
    const auto kept = storedColors(stored("WDColorKey"));
    ASSERT_EQ(kept.size(), 52u) << "saved when built";
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(sameColor(kept[i], colors[i])) << i;

    // The default paint colour is pure red, which gives the fallback for every damaged case below.
    EXPECT_TRUE(sameColor(active.paintColor(), WDColor::colorWithRed(1, 0, 0, 1)));
    EXPECT_TRUE(stored("WDPaintColorKey").isNull()) << "the default is not written";
    EXPECT_EQ(active.deviceID().size(), 22u);
    EXPECT_EQ(stored("WDDeviceIdKey").stringValue(), active.deviceID());

    const std::string device = active.deviceID();
    // A restart reads the identifier back from the defaults instead of making a new one.
    EXPECT_EQ(restart().deviceID(), device);
}

TEST_F(WDActiveStateColorsTest, AStoredPaintColourIsRestoredWithoutAnnouncement) {
    const auto blue = rgb(27, 157, 244);
    state().setPaintColor(blue);
    ActiveStateRecorder recorder;
    auto& active = restart();
    EXPECT_TRUE(sameColor(active.paintColor(), blue));
    EXPECT_EQ(recorder.count(WDActivePaintColorDidChange), 0u);
}

TEST_F(WDActiveStateColorsTest, EverySetPaintColorWritesAndAnnouncesButABurstIsOneFileWrite) {
    // The run loop gets a test clock so that deferred writes happen only when the test turns the
    // loop.
    auto clock = std::make_shared<sys::TestClock>(10);
    sys::RunLoop::main().setClock(clock);
    auto& active = state();
    sys::RunLoop::main().runUntilIdle();
    auto& defaults = sys::UserDefaults::standard();
    const int writesBefore = defaults.writeCount();
    // Without this step the coalescing interval from the start-up write would still be open, and
    // the runOnce below might not write.
    clock->advance(1); // past the interval after the start-up write

    ActiveStateRecorder recorder;
    std::shared_ptr<WDColor> last;
    for (int i = 0; i < 1000; ++i) {
        last = WDColor::colorWithHue(i / 1000.0, 0.5, 0.5, 1);
        active.setPaintColor(last);
    }
    // Setting an equal colour still notifies, so 1000 distinct colours plus one repeat give 1001
    // notifications.
    active.setPaintColor(last); // the same colour again still counts
    EXPECT_EQ(recorder.count(WDActivePaintColorDidChange), 1001u);
    EXPECT_EQ(defaults.writeCount(), writesBefore) << "nothing written during the turn";

    // A single turn flushes the whole burst of 1001 changes into exactly one write, holding the
    // last colour.
    sys::RunLoop::main().runOnce();
    EXPECT_EQ(defaults.writeCount(), writesBefore + 1);
    const sys::Value kept = stored("WDPaintColorKey");
    ASSERT_TRUE(kept.dictionary());
    EXPECT_TRUE(sameColor(WDColor::colorWithDictionary(*kept.dictionary()), last));
    sys::RunLoop::main().setClock(nullptr);
}

TEST_F(WDActiveStateColorsTest, EditingTheListSavesIt) {
    auto& active = state();
    active.addColor(rgb(1, 2, 3));
    ASSERT_EQ(active.paintColorsArray().size(), 53u);
    // Removing index 0 shifts the list down: the former index 1 becomes index 0, and the added
    // colour moves to the end, at index 51.
    active.removeColorAt(0);
    ASSERT_EQ(active.paintColorsArray().size(), 52u);
    EXPECT_TRUE(sameColor(active.paintColorAtIndex(0), rgb(255, 255, 255)));
    EXPECT_TRUE(sameColor(active.paintColorAtIndex(51), rgb(1, 2, 3)));

    // Positions past the end change nothing and answer none.
    active.removeColorAt(52);
    // UINT64_MAX shows that an index far out of range is ignored rather than wrapping.
    active.removeColorAt(UINT64_MAX);
    EXPECT_EQ(active.paintColorsArray().size(), 52u);
    EXPECT_EQ(active.paintColorAtIndex(52), nullptr);

    const auto kept = storedColors(stored("WDColorKey"));
    ASSERT_EQ(kept.size(), 52u);
    EXPECT_TRUE(sameColor(kept.back(), rgb(1, 2, 3)));
    EXPECT_TRUE(sameColor(restart().paintColorAtIndex(51), rgb(1, 2, 3)));
}

// Each case stores a bad colour list, a number in place of a paint-colour dictionary, and a number
// in place of the device identifier. A list with at least one colour keeps only its colours, so
// the mixed case gives 2. Every other list falls back to the 52 defaults, which are then written
// back.
TEST_F(WDActiveStateColorsTest, DamagedStoredColoursFallBack) {
    const std::string red = R"({"type":"WDColor","h":0,"s":1,"b":1,"a":1})";
    struct Case {
        const char* what;
        sys::Value colorList;
        size_t expectedCount;
    };
    const Case cases[] = {
        {"not JSON", textData("[{not json"), 52},
        {"an unknown class", textData(R"([{"type":"NoSuchClass"}])"), 52},
        {"a root that is not a list", textData(red), 52},
        {"no colour at all", textData(R"([1, "two", {"a": 3}])"), 52},
        {"an empty list", textData("[]"), 52},
        {"not data", sys::Value("a string"), 52},
        {"colours among other things", textData("[1, " + red + ", \"x\", " + red + "]"), 2},
    };
    for (const Case& c : cases) {
        freshInstall();
        sys::UserDefaults::standard().setObject(c.colorList, "WDColorKey");
        sys::UserDefaults::standard().setObject(sys::Value(42), "WDPaintColorKey");
        sys::UserDefaults::standard().setObject(sys::Value(7), "WDDeviceIdKey");
        auto& active = restart();
        EXPECT_EQ(active.paintColorsArray().size(), c.expectedCount) << c.what;
        if (c.expectedCount == 52u) {
            EXPECT_EQ(storedColors(stored("WDColorKey")).size(), 52u)
                << c.what << ": the defaults replace it when built";
        }
        EXPECT_TRUE(sameColor(active.paintColor(), WDColor::colorWithRed(1, 0, 0, 1))) << c.what;
        EXPECT_EQ(active.deviceID().size(), 22u) << c.what;
        EXPECT_EQ(stored("WDDeviceIdKey").stringValue(), active.deviceID()) << c.what;
        // Drops the shared instance so that the next case's freshInstall and restart build a new
        // one.
        WDActiveState::resetSharedForTesting();
    }
}

// A dictionary missing components, one with a non-numeric hue, and a non-dictionary value all fall
// back to red.
TEST_F(WDActiveStateColorsTest, APaintColourThatIsNotAColourDictionaryGivesRed) {
    for (const sys::Value& damaged : {sys::Value(sys::Dictionary{{"hue", 0.5}}),
                                      sys::Value(sys::Dictionary{
                                          {"hue", "x"},
                                          {"saturation", 1},
                                          {"brightness", 1},
                                          {"alpha", 1},
                                      }),
                                      sys::Value(sys::Array{1, 2})}) {
        freshInstall();
        sys::UserDefaults::standard().setObject(damaged, "WDPaintColorKey");
        EXPECT_TRUE(sameColor(restart().paintColor(), WDColor::colorWithRed(1, 0, 0, 1)));
    }
}

TEST_F(WDActiveStateColorsTest, SwatchesAreWrittenButStartEmpty) {
    auto& active = state();
    active.setSwatch(rgb(1, 2, 3), 4);
    active.setSwatch(rgb(4, 5, 6), 12);
    EXPECT_TRUE(sameColor(active.swatchAtIndex(4), rgb(1, 2, 3)));
    // Passing null clears the slot, and the stored dictionary then holds only key "12".
    active.setSwatch(nullptr, 4);
    EXPECT_EQ(active.swatchAtIndex(4), nullptr);
    EXPECT_EQ(active.swatchAtIndex(5), nullptr);

    const sys::Value kept = stored("WDSwatchKey");
    ASSERT_TRUE(kept.data());
    WDJSONCoder reader;
    const sys::Value swatches = reader.decodeText(
        std::string_view(reinterpret_cast<const char*>(kept.data()->data()), kept.data()->size()));
    ASSERT_TRUE(swatches.dictionary());
    EXPECT_EQ(swatches.dictionary()->keys(), std::vector<std::string>{"12"});

    // Swatches are saved but not loaded, so both slots come back empty after a restart.
    auto& again = restart();
    EXPECT_EQ(again.swatchAtIndex(12), nullptr) << "swatches are never read back";
    EXPECT_EQ(again.swatchAtIndex(4), nullptr);
}

} // namespace
