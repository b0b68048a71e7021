#include "legacy/WDBrowserController.h"

#include "base/WDColor.h"
#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "document/WDFillColor.h"
#include "document/tests/ChangeTestSupport.h"
#include "engine/WDPainting.h"
#include "legacy/WDCanvasController.h"
#include "legacy/tests/BrowserTestSupport.h"
#include "legacy/widgets/WDActivityController.h"
#include "legacy/widgets/WDActivityManager.h"
#include "legacy/widgets/WDBlockingView.h"
#include "legacy/widgets/WDThumbButton.h"
#include "platform/gfx/Context.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

namespace {

using browsertest::BrowserTest;
using browsertest::RecordingScreen;
namespace fs = std::filesystem;

// "P3" for ("P", 3), appended rather than joined with +, which GCC's
// optimiser wrongly warns about.
std::string numbered(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

class BrowserScreenTest : public BrowserTest {
protected:
    // The browser over the library in a shown window, at rest.
    void show(ui::DeviceProfile profile = ui::DeviceProfile::pad()) {
        start(profile);
        browser = WDBrowserController::create(library.get());
        browser->setPaintingScreenFactory([this] {
            auto screen = std::make_shared<RecordingScreen>();
            screens.push_back(screen);
            return screen;
        });
        nav = ui::NavigationController::create(browser);
        window = ui::Window::create();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        advance(1);
        layoutWindows();
    }
    std::shared_ptr<WDThumbnailView> tile(size_t index) const {
        layoutWindows();
        return std::dynamic_pointer_cast<WDThumbnailView>(
            browser->gridView()->visibleCellForIndex(index));
    }
    std::shared_ptr<WDThumbnailView> tileNamed(const std::string& name) const {
        layoutWindows();
        for (const auto& cell : browser->gridView()->visibleCells())
            if (auto t = std::dynamic_pointer_cast<WDThumbnailView>(cell);
                t && t->filename() == name)
                return t;
        return nullptr;
    }
    // Ends the edit of a tile's name by a tap outside the name strip.
    void tapElsewhere() { tapAt({5, window->bounds().height() - 5}); }

    std::shared_ptr<WDBrowserController> browser;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<std::shared_ptr<RecordingScreen>> screens;
};

TEST_F(BrowserScreenTest, AnEmptyLibraryShowsNoTiles) {
    show();
    EXPECT_EQ(browser->title(), "Gallery: 0");
    EXPECT_TRUE(browser->gridView()->visibleCells().empty());
}

TEST_F(BrowserScreenTest, SelectionFollowsTheMarksAndDeletingAsksTwice) {
    for (const char* name : {"A", "B", "C"})
        addPainting(name);
    show();
    EXPECT_EQ(browser->title(), "Gallery: 3");
    browser->setEditing(true, false);
    EXPECT_EQ(browser->title(), "0 Selected");
    EXPECT_FALSE(browser->deleteItem()->isEnabled());
    EXPECT_FALSE(browser->shareItem()->isEnabled());

    tap(*tile(0));
    EXPECT_TRUE(tile(0)->selected());
    EXPECT_EQ(browser->title(), "1 Selected");
    EXPECT_TRUE(browser->deleteItem()->isEnabled());
    EXPECT_TRUE(browser->shareItem()->isEnabled());
    tap(*tile(0));
    EXPECT_FALSE(tile(0)->selected());
    EXPECT_FALSE(browser->deleteItem()->isEnabled());
    EXPECT_TRUE(screens.empty()) << "a tap in selection mode opens nothing";

    tap(*tile(0));
    tap(*tile(1));
    EXPECT_EQ(browser->selectedPaintings(), (std::set<std::string>{"A", "B"}));
    browser->showDeleteMenu(*browser->deleteItem());
    answer(shownSheet(), "Delete 2 Paintings");
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Delete 2 Paintings");
    EXPECT_EQ(alert->message(), "Once deleted, these paintings cannot be recovered.");
    answer(alert, "Delete");
    EXPECT_TRUE(until([&] { return !fs::exists(library->pathForName("B")); }));
    EXPECT_FALSE(fs::exists(library->pathForName("A")));
    EXPECT_TRUE(fs::exists(library->pathForName("C")));
    advance(0.5);
    EXPECT_TRUE(browser->isEditing()) << "deleting keeps selection mode";
    EXPECT_EQ(browser->title(), "0 Selected");
    EXPECT_FALSE(browser->deleteItem()->isEnabled());
    ASSERT_NE(tile(0), nullptr);
    EXPECT_EQ(tile(0)->filename(), "C");
    EXPECT_FALSE(tile(0)->selected());

    // One marked: the singular texts; cancelling the alert deletes nothing.
    tap(*tile(0));
    browser->showDeleteMenu(*browser->deleteItem());
    answer(shownSheet(), "Delete Painting");
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), "Once deleted, this painting cannot be recovered.");
    answer(shownAlert(), "Cancel");
    EXPECT_TRUE(fs::exists(library->pathForName("C")));

    browser->setEditing(false, false);
    EXPECT_EQ(browser->title(), "Gallery: 1");
    EXPECT_FALSE(tile(0)->selected());
    EXPECT_TRUE(browser->selectedPaintings().empty());
}

TEST_F(BrowserScreenTest, TheNameStripRefusesWhatCannotBeAFileName) {
    addPainting("Cat");
    show();
    auto t = tile(0);
    ASSERT_NE(t, nullptr);
    auto& field = *t->titleField();
    EXPECT_EQ(field.text(), "Cat");
    struct Case {
        size_t location, length;
        const char* replacement;
        bool accepted;
    } cases[] = {
        {0, 0, ".", false},                                          // a leading dot
        {3, 0, ".", true},                                           // a dot later on
        {3, 0, ":", false}, {3, 0, "/", false}, {3, 0, "a:b", true}, // pasted: caught by the rename
        {0, 3, "\n", true}, // the return key leaves the text
        {0, 3, "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            t->textFieldShouldChangeCharactersInRange(field, c.location, c.length, c.replacement),
            c.accepted)
            << c.replacement << " at " << c.location;
}

TEST_F(BrowserScreenTest, RenamingEndsOnATapElsewhereAndChecksTheName) {
    for (const char* name : {"A", "B"})
        addPainting(name);
    show();
    auto a = tile(0);
    auto b = tile(1);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->titleField()->becomeFirstResponder());
    advance(0.1);
    EXPECT_EQ(browser->editingThumbnail(), a);
    ASSERT_NE(browser->blockingView(), nullptr);
    EXPECT_EQ(browser->blockingView()->superview().get(), window.get());
    // Meanwhile no other tile edits and taps on tiles open nothing.
    EXPECT_FALSE(b->titleField()->becomeFirstResponder());
    browser->tappedOnPainting(*b);
    EXPECT_TRUE(screens.empty());

    // A pasted colon passes the typing and ends in the alert, old name back.
    a->titleField()->setText("a:b");
    tapElsewhere();
    EXPECT_EQ(browser->editingThumbnail(), nullptr);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(),
              "The painting name cannot contain \u201c:\u201d or \u201c/\u201d.");
    answer(shownAlert(), "OK");
    EXPECT_EQ(a->titleField()->text(), "A");
    EXPECT_EQ(library->paintingNames(), (std::vector<std::string>{"A", "B"}));
    advance(0.5);
    EXPECT_EQ(browser->blockingView(), nullptr);

    struct Case {
        const char* typed;
        const char* message; // empty: no alert
    } refused[] = {
        {"B", "A painting with the name \u201cB\u201d already exists. Please choose a different "
              "name."},
        {".hidden", "The painting name cannot begin with a dot \u201c.\u201d."},
        {"", ""},  // cleared: the old name, silently
        {"A", ""}, // unchanged: nothing
    };
    for (const auto& c : refused) {
        ASSERT_TRUE(a->titleField()->becomeFirstResponder());
        a->titleField()->setText(c.typed);
        a->stopEditing();
        advance(0.5);
        if (*c.message) {
            ASSERT_NE(shownAlert(), nullptr) << c.typed;
            EXPECT_EQ(shownAlert()->message(), c.message);
            answer(shownAlert(), "OK");
        } else {
            EXPECT_EQ(shownAlert(), nullptr) << c.typed;
        }
        EXPECT_EQ(a->titleField()->text(), "A") << c.typed;
        EXPECT_EQ(library->paintingNames(), (std::vector<std::string>{"A", "B"}));
    }

    // A good name renames; the tile follows the library and loads the
    // thumbnail under the new name. Another tile is left alone.
    ASSERT_TRUE(a->titleField()->becomeFirstResponder());
    a->titleField()->setText("Dog");
    a->clear();
    tapElsewhere();
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(library->paintingNames(), (std::vector<std::string>{"Dog", "B"}));
    EXPECT_EQ(a->filename(), "Dog");
    EXPECT_EQ(a->titleField()->text(), "Dog");
    EXPECT_NE(a->thumbButton()->image(), nullptr);
    EXPECT_EQ(b->filename(), "B");
}

// A keyboard that would cover the tile whose name is edited scrolls the
// grid until the tile, and 20 points below it, clear the keyboard; one that
// leaves the tile clear scrolls nothing. The keyboard here is an on-screen
// one of a tablet: a bar docked at the bottom of the window, which reports
// its frame as the name starts editing. The desktop's own keyboard, which
// takes no room, reports right after it and so counts as the keyboard
// reported again.
TEST_F(BrowserScreenTest, AKeyboardOverTheEditedTileScrollsTheGridUp) {
    for (int i = 0; i < 10; ++i)
        addPainting(numbered("P", i));
    const double keyboardTop = 416;
    bool onScreenKeyboard = false;
    auto keyboardAt = [this](double top) {
        sys::Dictionary info;
        info.set(std::string(ui::KeyboardFrameEndUserInfoKey),
                 sys::Value(sys::Rect{
                     {0, top}, {window->bounds().width(), window->bounds().height() - top}}));
        return info;
    };
    // Heard before the browser hears it, so the on-screen keyboard's frame
    // reaches the browser first.
    auto& centre = sys::NotificationCenter::defaultCenter();
    auto tablet =
        centre.observe(ui::KeyboardWillShowNotification, nullptr, [&](const sys::Notification& n) {
            const sys::Value* end = n.userInfo().find(ui::KeyboardFrameEndUserInfoKey);
            const auto frame = end ? end->rectValue() : std::nullopt;
            if (onScreenKeyboard && frame && frame->size.height == 0)
                centre.post(ui::KeyboardWillShowNotification, nullptr, keyboardAt(keyboardTop));
        });
    show();
    struct Case {
        size_t index;
        bool covered;
    };
    // Scrolled to the bottom, as the browser opens.
    const gfx::Point bottom = browser->gridView()->contentOffset();

    // The desktop keyboard alone moves nothing, even for the lowest tile.
    {
        auto edited = tile(9);
        ASSERT_NE(edited, nullptr);
        const gfx::Rect before = edited->convertRectToView(edited->bounds(), nullptr);
        ASSERT_TRUE(edited->titleField()->becomeFirstResponder());
        advance(1);
        layoutWindows();
        EXPECT_EQ(browser->gridView()->contentOffset(), bottom);
        EXPECT_EQ(edited->convertRectToView(edited->bounds(), nullptr), before);
        EXPECT_NE(browser->blockingView(), nullptr);
        edited->stopEditing();
        advance(1);
        EXPECT_EQ(browser->blockingView(), nullptr);
    }

    onScreenKeyboard = true;
    for (const Case c : {Case{8, true}, Case{4, false}, Case{9, true}}) {
        SCOPED_TRACE(c.index);
        browser->gridView()->setContentOffset(bottom);
        auto edited = tile(c.index);
        ASSERT_NE(edited, nullptr);
        const gfx::Rect before = edited->convertRectToView(edited->bounds(), nullptr);
        ASSERT_EQ(before.maxY() + 20 > keyboardTop, c.covered);
        const double offset = browser->gridView()->contentOffset().y;
        ASSERT_TRUE(edited->titleField()->becomeFirstResponder());
        advance(1);
        layoutWindows();
        const gfx::Rect after = edited->convertRectToView(edited->bounds(), nullptr);
        if (c.covered) {
            EXPECT_NEAR(after.maxY() + 20, keyboardTop, 0.5) << "just above the keyboard";
        } else {
            EXPECT_EQ(browser->gridView()->contentOffset().y, offset);
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(tile(c.index), edited) << "still the same tile";
        ASSERT_NE(browser->blockingView(), nullptr);
        // The keyboard reported again while the name is edited (another
        // keyboard layout, say) moves nothing more.
        const double scrolled = browser->gridView()->contentOffset().y;
        const auto overlay = browser->blockingView();
        centre.post(ui::KeyboardWillShowNotification, nullptr, keyboardAt(keyboardTop - 100));
        advance(1);
        EXPECT_EQ(browser->gridView()->contentOffset().y, scrolled);
        EXPECT_EQ(browser->blockingView(), overlay);
        edited->stopEditing();
        advance(1);
        EXPECT_EQ(browser->blockingView(), nullptr);
    }
}

TEST_F(BrowserScreenTest, ATileOpensItsPaintingForEditingUnlessItsHistoryIsLong) {
    addPainting("Short", 4);
    addPainting("Long", 5);
    show();
    for (const auto& [name, editing] :
         std::vector<std::pair<std::string, bool>>{{"Short", true}, {"Long", false}}) {
        screens.clear();
        tap(*tileNamed(name));
        ASSERT_EQ(screens.size(), 1u) << name;
        auto screen = screens[0];
        ASSERT_NE(screen->document(), nullptr);
        EXPECT_EQ(screen->document()->displayName(), name);
        EXPECT_EQ(nav->topViewController(), screen);
        ASSERT_TRUE(until([&] { return screen->editingSet.has_value(); })) << name;
        EXPECT_EQ(*screen->editingSet, editing) << name;
        nav->popViewControllerAnimated(false);
        screen->document()->closeWithCompletionHandler({});
        advance(1);
    }
    // A tile index off the list opens nothing.
    auto stray = std::make_shared<WDThumbnailView>(gfx::Rect{0, 0, 96, 96}, library.get());
    stray->setTag(7);
    screens.clear();
    browser->tappedOnPainting(*stray);
    EXPECT_TRUE(screens.empty());
}

TEST_F(BrowserScreenTest, WithoutAnotherMakerATileOpensThePaintingScreen) {
    addPainting("Short", 4);
    show();
    browser->setPaintingScreenFactory({});
    tap(*tileNamed("Short"));
    auto screen = std::dynamic_pointer_cast<WDCanvasController>(nav->topViewController());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->document(), nullptr);
    EXPECT_EQ(screen->document()->displayName(), "Short");
    ASSERT_TRUE(until([&] { return screen->interfaceMode() == WDCanvasController::Editing; }));
    ASSERT_NE(screen->canvas(), nullptr);
    EXPECT_EQ(screen->canvas()->painting(), screen->document()->painting());
    nav->popViewControllerAnimated(false);
    advance(1);
}

TEST_F(BrowserScreenTest, APaintingThatFailsToOpenShowsTheAlertWhichReturnsToTheBrowser) {
    addPainting("Broken");
    doctest::writeFile(documents / "paintings" / "Broken.pentimo_unpacked" / "painting.json",
                       "{ not json");
    show();
    tap(*tile(0));
    ASSERT_EQ(screens.size(), 1u);
    ASSERT_TRUE(until([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(shownAlert()->title(), "Could Not Open Painting");
    // It says why, as the reader knew it.
    const std::string message = shownAlert()->message();
    EXPECT_EQ(
        message.rfind("There was a problem opening \u201cBroken\u201d: Error in JSON data", 0), 0u)
        << message;
    answer(shownAlert(), "OK");
    advance(1);
    EXPECT_EQ(nav->topViewController(), browser);
}

TEST_F(BrowserScreenTest, ANewPaintingOpensForEditingAtTheEndOfTheList) {
    addPainting("A", 9);
    show();
    browser->createNewPainting({300, 200});
    ASSERT_EQ(screens.size(), 1u);
    auto screen = screens[0];
    ASSERT_TRUE(until([&] { return screen->document() != nullptr; }));
    EXPECT_EQ(screen->editingSet, true);
    EXPECT_EQ(browser->title(), "Gallery: 2");
    EXPECT_EQ(library->paintingNames().back(), screen->document()->displayName());
}

// Back from the painting screen, a tile shows its painting as the library
// saved it: an edited one's new picture, a new one's first strokes.
TEST_F(BrowserScreenTest, BackFromEditingATileShowsThePaintingAsSaved) {
    addPainting("A");
    show();
    browser->setPaintingScreenFactory({});
    // The middle pixel of the picture a tile shows.
    auto shownMiddle = [&](const std::string& name) -> std::array<int, 4> {
        const auto shown = tileNamed(name);
        if (!shown || !shown->thumbButton() || !shown->thumbButton()->image()) return {};
        const auto& bitmap = shown->thumbButton()->image()->bitmap();
        const uint8_t* p = bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2);
        return {p[0], p[1], p[2], p[3]};
    };
    // Opens the tile's or a new painting, fills its active layer red and
    // goes back to the browser, until the painting is saved and closed.
    auto editAndReturn = [&](const std::function<void()> open) {
        open();
        auto screen = std::dynamic_pointer_cast<WDCanvasController>(nav->topViewController());
        ASSERT_NE(screen, nullptr);
        // Frames go on meanwhile, as in the window.
        ASSERT_TRUE(until([&] {
            advance(0.05);
            return screen->interfaceMode() == WDCanvasController::Editing;
        }));
        advance(1);
        const auto document = screen->document();
        ASSERT_TRUE(document && document->painting());
        changeDocument(*document->painting(),
                       WDFillColor::fillColor(WDColor::colorWithRed(1, 0, 0, 1),
                                              document->painting()->activeLayer()));
        screen->goBack();
        advance(1);
        screen.reset();
        ASSERT_TRUE(until([&] {
            return document->documentState() == DocumentContainer::State::Closed &&
                   browser->savingPaintings().empty();
        }));
        advance(1);
    };
    const auto before = shownMiddle("A");
    editAndReturn([&] { tap(*tileNamed("A")); });
    const auto edited = shownMiddle("A");
    EXPECT_NE(edited, before);
    EXPECT_GT(edited[0], 200);
    EXPECT_LT(edited[1], 60);

    editAndReturn([&] { browser->createNewPainting({300, 200}); });
    const std::string added = library->paintingNames().back();
    const auto made = shownMiddle(added);
    EXPECT_GT(made[0], 200) << added;
    EXPECT_LT(made[1], 60) << added;

    // An imported picture's tile, made while its painting is still being
    // saved, shows the picture once it is.
    auto context = gfx::Context::imageContext({64, 48}, 1);
    context->setFillColor(gfx::Color{0, 0, 1, 1});
    context->fillRect({0, 0, 64, 48});
    bool saved = false;
    const auto watch = sys::NotificationCenter::defaultCenter().observe(
        WDDocumentFinishedSavingNotification, nullptr,
        [&saved](const sys::Notification&) { saved = true; });
    ASSERT_TRUE(library->createNewPaintingWithImage(context->makeImage()));
    const std::string imported = library->paintingNames().back();
    ASSERT_TRUE(tileNamed(imported)) << "in the list at once";
    ASSERT_TRUE(until([&] {
        advance(0.05);
        return saved;
    }));
    advance(1);
    const auto picture = shownMiddle(imported);
    EXPECT_GT(picture[2], 200) << imported;
    EXPECT_LT(picture[0], 60) << imported;
}

// At start the newest paintings are in view; when every row fits below
// the bar, the first row and the check marks of its marked tiles show whole
// below the bar.
TEST_F(BrowserScreenTest, AtStartTheNewestTilesShowAndRowsThatFitStayClearOfTheBar) {
    struct Case {
        int paintings;
        bool scrolled; // the rows do not all fit
    };
    for (const Case c : {Case{5, false}, Case{6, false}, Case{13, true}}) {
        SCOPED_TRACE(c.paintings);
        for (int i = 0; i < c.paintings; ++i)
            addPainting(numbered("T", i));
        show();
        const auto bar = nav->navigationBar();
        const double barBottom = bar->convertRectToView(bar->bounds(), nullptr).maxY();
        auto onScreen = [](const ui::View& view) {
            return view.convertRectToView(view.bounds(), nullptr);
        };
        const auto last = tile(size_t(c.paintings - 1));
        ASSERT_TRUE(last) << "the newest painting in view";
        EXPECT_LE(onScreen(*last).maxY(), window->bounds().height());
        if (!c.scrolled) {
            browser->setEditing(true, false);
            tap(*tile(0));
            const auto first = tile(0);
            ASSERT_TRUE(first && first->selectedIndicator());
            EXPECT_GE(onScreen(*first).minY(), barBottom);
            EXPECT_GE(onScreen(*first->selectedIndicator()).minY(), barBottom);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BrowserScreenTest, SavingShowsASpinnerOnTheVisibleTile) {
    addPainting("A");
    show();
    auto document = library->paintingWithName("A");
    auto& centre = sys::NotificationCenter::defaultCenter();
    centre.post(
        sys::Notification(std::string(WDDocumentStartedSavingNotification), document.get()));
    EXPECT_EQ(browser->savingPaintings(), (std::set<std::string>{"A"}));
    ASSERT_NE(tile(0)->activityView(), nullptr);
    centre.post(
        sys::Notification(std::string(WDDocumentFinishedSavingNotification), document.get()));
    EXPECT_TRUE(browser->savingPaintings().empty());
    EXPECT_EQ(tile(0)->activityView(), nullptr);
    // A painting not in the list changes nothing on screen.
    auto stranger = WDDocument::create(documents / "elsewhere" / "X.pentimo_unpacked");
    centre.post(
        sys::Notification(std::string(WDDocumentStartedSavingNotification), stranger.get()));
    EXPECT_EQ(tile(0)->activityView(), nullptr);
    EXPECT_EQ(browser->savingPaintings().count("X"), 1u);
}

TEST_F(BrowserScreenTest, OnlyATurnBetweenPortraitAndLandscapeCrossFades) {
    addPainting("A");
    show();
    using O = ui::InterfaceOrientation;
    const bool portrait = browser->interfaceOrientation() == O::Portrait ||
                          browser->interfaceOrientation() == O::PortraitUpsideDown;
    for (O other : {O::Portrait, O::PortraitUpsideDown})
        EXPECT_EQ(browser->ignoreOrientationChange(other), portrait);
    for (O other : {O::LandscapeLeft, O::LandscapeRight})
        EXPECT_EQ(browser->ignoreOrientationChange(other), !portrait);
}

// A turn between landscape and portrait shows the grid's old picture
// fading into its new one. Halfway through the turn each picture has slid
// halfway to its new place (both are centred in frames that narrow from
// 1024 to 768 points: the old one 64 points left of where it started, the
// new one 64 points right of where it ends), and the taller new picture
// fades in at half strength over the old one.
TEST_F(BrowserScreenTest, ATurnCrossFadesTheOldGridPictureIntoTheNew) {
    const std::array<std::array<uint8_t, 4>, 7> colours = {{{220, 40, 40, 255},
                                                            {40, 160, 40, 255},
                                                            {40, 60, 220, 255},
                                                            {230, 200, 30, 255},
                                                            {30, 30, 30, 255},
                                                            {200, 60, 200, 255},
                                                            {60, 200, 210, 255}}};
    for (size_t i = 0; i < colours.size(); ++i) {
        auto painting = WDPainting::create({120, 90});
        painting->insertLayer(changetest::solidLayer(painting, colours[i]), 0);
        changetest::endTurn();
        painting->undoManager()->removeAllActions();
        addPainting(numbered("P", i), 0, painting);
    }
    show();
    ASSERT_GT(window->bounds().width(), window->bounds().height()) << "starts in landscape";
    auto render = [&] {
        auto image = host->renderFrame();
        EXPECT_TRUE(image.ok());
        return image.ok() ? *image : nullptr;
    };
    const gfx::ImagePtr before = render();
    host->resize({768, 1024});
    ASSERT_TRUE(browser->gridView()->isHidden()) << "the pictures stand in for the grid";
    const gfx::ImagePtr start = render();
    advance(ui::ViewController::kRotationDuration / 2);
    const gfx::ImagePtr middle = render();
    advance(ui::ViewController::kRotationDuration);
    const gfx::ImagePtr after = render();
    ASSERT_TRUE(before && start && middle && after);
    EXPECT_FALSE(browser->gridView()->isHidden());
    EXPECT_EQ(browsertest::findView<ui::ImageView>(browser->view()), nullptr)
        << "the pictures are gone";

    using Pixel = std::array<int, 4>;
    auto at = [](const gfx::ImagePtr& image, int x, int y) -> std::optional<Pixel> {
        const auto& bitmap = image->bitmap();
        if (x < 0 || y < 0 || x >= bitmap.width() || y >= bitmap.height()) return std::nullopt;
        const uint8_t* p = bitmap.pixel(x, y);
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // One colour all round the point, so that a pixel of rounding in where
    // a picture lies does not matter.
    auto plain = [&](const gfx::ImagePtr& image, int x, int y) -> std::optional<Pixel> {
        const auto centre = at(image, x, y);
        for (int dy = -4; dy <= 4 && centre; dy += 2)
            for (int dx = -4; dx <= 4; dx += 2)
                if (at(image, x + dx, y + dy) != centre) return std::nullopt;
        return centre;
    };
    // Below the navigation bar, where the old picture reaches (768 high).
    int compared = 0, blended = 0;
    for (int y = 80; y < 760; y += 8)
        for (int x = 8; x < 740; x += 8) {
            const auto old = plain(before, x + 64, y);
            const auto fresh = plain(after, x - 64, y);
            if (const auto first = plain(before, x, y)) {
                EXPECT_EQ(at(start, x, y), first)
                    << "the turn starts on the old picture at " << x << "," << y;
            }
            if (!old || !fresh) continue;
            ++compared;
            const Pixel shown = *at(middle, x, y);
            bool differ = false;
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(shown[size_t(c)], ((*old)[size_t(c)] + (*fresh)[size_t(c)]) / 2.0, 3)
                    << "channel " << c << " at " << x << "," << y;
                differ = differ || std::abs((*old)[size_t(c)] - (*fresh)[size_t(c)]) > 60;
            }
            if (differ) ++blended;
        }
    // Below the old picture the view shows the grid's grey, not a black band.
    EXPECT_EQ(at(middle, 400, 900), (Pixel{242, 242, 242, 255}));
    EXPECT_GT(compared, 1000);
    EXPECT_GT(blended, 100) << "tiles of one picture over the other's background";
    // The portrait grid at rest: three columns, the new picture.
    EXPECT_EQ(browser->gridView()->cellsPerRow(), 3);
}

// The transfer indicator lives exactly while transfers run: a tap on it
// lists them in a popover, and the last transfer ending closes that list,
// but no other panel.
TEST_F(BrowserScreenTest, TheLastTransferEndingTakesTheIndicatorAndClosesItsList) {
    show();
    auto& activities = *browser->activities();
    EXPECT_EQ(browser->activityIndicator(), nullptr);
    const auto first = WDActivity::activityWithFilePath("/tmp/A.png", 1);
    const auto second = WDActivity::activityWithFilePath("/tmp/B.png", 0);
    activities.addActivity(first);
    activities.addActivity(second);
    const auto spinner = browser->activityIndicator();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    const auto badge = spinner->superview();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->superview(), browser->view());
    layoutWindows();
    const gfx::Rect corner = badge->convertRectToView(badge->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(corner.midX(), 0.75 * corner.width()) << "at the lower left";
    EXPECT_DOUBLE_EQ(corner.midY(), window->bounds().height() - 0.75 * corner.height());

    tap(*badge);
    advance(1);
    const auto list =
        std::dynamic_pointer_cast<WDActivityController>(browser->currentPopoverViewController());
    ASSERT_NE(list, nullptr) << "the tap lists the transfers";
    EXPECT_NE(list->view()->window(), nullptr);
    ASSERT_NE(browser->popoverController(), nullptr);
    activities.removeActivity(first);
    advance(1);
    EXPECT_EQ(browser->activityIndicator(), spinner) << "one transfer still runs";
    EXPECT_NE(browser->popoverController(), nullptr);
    activities.removeActivity(second);
    advance(1);
    EXPECT_EQ(browser->activityIndicator(), nullptr);
    EXPECT_EQ(badge->superview(), nullptr);
    EXPECT_EQ(browser->popoverController(), nullptr);
    EXPECT_EQ(browser->currentPopoverViewController(), nullptr);
    EXPECT_EQ(list->view()->window(), nullptr) << "the list has closed";

    // Another panel open when the last transfer ends stays open.
    activities.addActivity(first);
    ASSERT_NE(browser->activityIndicator(), nullptr);
    const auto other = std::make_shared<ui::ViewController>();
    browser->showController(other, browser->addItem().get());
    advance(1);
    activities.removeActivity(first);
    advance(1);
    EXPECT_EQ(browser->activityIndicator(), nullptr);
    EXPECT_EQ(browser->currentPopoverViewController(), other);
    EXPECT_NE(browser->popoverController(), nullptr);
    browser->hidePopovers();
}

TEST(ThumbButton, SendsOnEveryTouchEndButNotOnACancel) {
    auto button = WDThumbButton::thumbButtonWithFrame({0, 0, 50, 50});
    int sent = 0;
    button->setAction([&](WDThumbButton&, const ui::Event*) { ++sent; });
    const ui::Event event(0, {});
    button->touchesBegan({}, event);
    EXPECT_TRUE(button->pressed());
    ASSERT_NE(button->highlightView(), nullptr);
    button->touchesEnded({}, event); // wherever the finger lifted
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(button->highlightView(), nullptr);
    EXPECT_EQ(sent, 1);
    button->touchesBegan({}, event);
    button->touchesCancelled({}, event);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(sent, 1);
    button->setMarked(true);
    auto mark = button->markView();
    button->setMarked(true);
    EXPECT_EQ(button->markView(), mark) << "no second check mark";
    button->setMarked(false);
    EXPECT_EQ(button->markView(), nullptr);
}

} // namespace
