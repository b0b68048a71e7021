#include "legacy/WDBrowserController.h"

#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "engine/WDPainting.h"
#include "legacy/WDCanvasController.h"
#include "legacy/tests/BrowserTestSupport.h"
#include "legacy/widgets/WDBlockingView.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {

using browsertest::BrowserTest;
using browsertest::RecordingScreen;
namespace fs = std::filesystem;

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
    EXPECT_EQ(shownAlert()->message(), "There was a problem opening \u201cBroken\u201d.");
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
