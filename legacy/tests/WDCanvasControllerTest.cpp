// The older painting screen handed a library painting: loading, the mode
// the history asks for, the bars' toggling and the title.

#include "base/WDColor.h"
#include "canvas/WDFreehandTool.h"
#include "legacy/tests/CanvasControllerFixture.h"
#include "legacy/widgets/WDProgressView.h"
#include "platform/sys/Exception.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace legacytest {
namespace {

// The test opens a two-step painting that is still closed. It checks the loading state, the
// delayed indicator, the switch to editing once loading finishes, toggling the bars, and setting
// the same document again.
TEST_F(CanvasControllerTest, ClosedPaintingLoadsThenShowsFittedForEditing) {
    startHost(padProfile());
    auto document = makePainting("Harbour", 2);
    ASSERT_TRUE(document);
    openScreen(document, false);
    // Pushed and handed a closed document: the loading bar, no canvas yet.
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Loading);
    ASSERT_TRUE(screen->existingTopBar());
    EXPECT_EQ(screen->existingTopBar()->titleLabel()->text(), "Loading…");
    EXPECT_FALSE(screen->existingTopBar()->isHidden());
    EXPECT_TRUE(screen->existingBottomBar()->isHidden());
    // The indicator counts as shown only if it exists and is not hidden, because the accessor may
    // return null before it is made.
    const auto indicatorShown = [&] {
        const auto& indicator = screen->existingProgressIndicator();
        return indicator && !indicator->isHidden();
    };
    EXPECT_FALSE(indicatorShown());
    // The two advances bracket the half-second mark: hidden at 0.49 s, shown by 0.51 s.
    host->advance(0.49);
    EXPECT_FALSE(indicatorShown());
    host->advance(0.02);
    EXPECT_TRUE(indicatorShown());

    finishOpening();
    ASSERT_TRUE(screen->existingProgressIndicator());
    // The indicator is hidden again by now, but a positive progress shows the loading did report
    // to it.
    EXPECT_GT(screen->existingProgressIndicator()->progress(), 0.0f) << "fed by the loading";
    ASSERT_TRUE(screen->canvas());
    EXPECT_EQ(screen->canvas()->painting(), document->painting());
    EXPECT_TRUE(screen->canvas()->hasEverBeenScaledToFit());
    EXPECT_TRUE(screen->canvas()->isScaledToFit());
    // Loading leaves the history at two steps. Two steps open in Editing mode, while five open in
    // Viewing (see LongHistoryOpensForViewing).
    EXPECT_EQ(document->history().size(), 2u);
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Editing);
    EXPECT_FALSE(indicatorShown());
    EXPECT_FALSE(screen->existingBottomBar()->isHidden());
    EXPECT_EQ(screen->canvas()->superview(), screen->view());
    // The canvas is the first subview, so the bars above it draw over it.
    EXPECT_EQ(screen->view()->subviews().front(), screen->canvas()) << "under the bars";

    // A tap hides both bars, a second one brings them back.
    screen->oneTap();
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Hidden);
    EXPECT_TRUE(screen->existingTopBar()->isHidden());
    EXPECT_TRUE(screen->existingBottomBar()->isHidden());
    // The tap through the canvas reverses the hiding that `oneTap()` did directly.
    tapOn(screen->canvas());
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Editing);

    // The same document again: refreshed, not closed.
    screen->setDocument(document);
    // The document is not closed: it stays Normal and the canvas keeps the same painting.
    EXPECT_EQ(document->documentState(), DocumentContainer::State::Normal);
    EXPECT_EQ(screen->canvas()->painting(), document->painting());
}

TEST_F(CanvasControllerTest, ATapThatTogglesTheBarsPaintsNothingAndTakesThePopoverAlong) {
    startHost(padProfile());
    auto document = makePainting("Tapped", 2);
    ASSERT_TRUE(document);
    openScreen(document);
    auto& state = WDActiveState::sharedInstance();
    // Brush and opaque red go into the shared state, so any dab at the middle would change the
    // sampled pixel.
    state.setActiveTool(state.brushTool());
    state.setPaintColor(WDColor::colorWithRed(0.8f, 0.1f, 0.1f, 1));
    const auto canvas = screen->canvas();
    // The canvas middle is found in window points. The frame is sampled at that point times its
    // scale; at scale 2, point (x, y) is pixel (2x, 2y).
    const gfx::Point middle = canvas->convertRectToView(canvas->bounds(), nullptr).center();
    const auto before = frame();
    ASSERT_TRUE(before);
    const double s = before->scale();
    const auto untouched = pixel(before, int(middle.x * s), int(middle.y * s));

    tapOn(canvas);
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Hidden);
    tapOn(canvas);
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Editing);
    // `recorded` counts strokes, so 0 shows that neither tap was taken as a stroke.
    EXPECT_EQ(recorded, 0u) << "no stroke recorded";
    EXPECT_FALSE(screen->painting()->undoManager()->canUndo());
    EXPECT_EQ(pixel(frame(), int(middle.x * s), int(middle.y * s)), untouched) << "no dab";

    // An open popover closes with the bars it points at.
    screen->showBrushPanel(screen->brushItem()->activeView());
    ASSERT_TRUE(screen->popoverVisible());
    tapOn(canvas);
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Hidden);
    EXPECT_FALSE(screen->popoverVisible());
    EXPECT_EQ(recorded, 0u);

    // A drag still paints.
    host->drag({middle.x - 60, middle.y}, {middle.x + 60, middle.y});
    host->advance(0.5);
    EXPECT_EQ(recorded, 1u);
    EXPECT_NE(pixel(frame(), int(middle.x * s), int(middle.y * s)), untouched);
}

TEST_F(CanvasControllerTest, LongHistoryOpensForViewing) {
    startHost(padProfile());
    auto document = makePainting("Long history", 5);
    ASSERT_TRUE(document);
    openScreen(document);
    EXPECT_EQ(document->history().size(), 5u);
    // Five steps open in Viewing mode: the bottom bar is hidden, and a play button and an unlock
    // view are shown.
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Viewing);
    EXPECT_TRUE(screen->existingBottomBar()->isHidden());
    ASSERT_TRUE(screen->existingPlayButton());
    ASSERT_TRUE(screen->existingUnlockView());
    EXPECT_FALSE(screen->existingPlayButton()->isHidden());
}

TEST_F(CanvasControllerTest, TitleShortensLongNamesByCharacters) {
    startHost(padProfile());
    // 22 characters, two of them written with two bytes.
    const std::string name = "Hafenbecken über Nacht";
    auto document = makePainting(name, 0);
    ASSERT_TRUE(document);
    openScreen(document);
    // Scale 0.5 shows as "@ 50%" after the title is updated.
    screen->canvas()->setScale(0.5f);
    screen->updateTitle();
    EXPECT_EQ(screen->title(), "Hafenbecken über N… @ 50%");
    EXPECT_EQ(screen->existingTopBar()->titleLabel()->text(), screen->title());

    // Zooming alone leaves the title; a state change refreshes it.
    screen->canvas()->setScale(1.0f);
    EXPECT_EQ(screen->title(), "Hafenbecken über N… @ 50%");
    screen->documentStateChanged();
    EXPECT_EQ(screen->title(), "Hafenbecken über N… @ 100%");
}

// The cases show that 21 characters stay whole, while 22 keep their first 18 and add "…". This
// holds for two-byte characters as well.
TEST(CanvasControllerTitle, NamesBelowTwentyTwoCharactersStayWhole) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"Twenty-one characters", "Twenty-one characters"},
        {"Twenty-two characters!", "Twenty-two charact…"},
        {"ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄ", "ÄÖÜäöüßÄÖÜäöüßÄÖÜä…"},
        {"", ""},
    };
    // An empty name stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(WDCanvasController::shortenedName(c.name), c.shown) << c.name;
}

TEST_F(CanvasControllerTest, PhoneTitleIsTheWholeName) {
    startHost(phoneProfile());
    auto document = makePainting("A painting with a long name", 0);
    ASSERT_TRUE(document);
    openScreen(document);
    EXPECT_EQ(screen->title(), "A painting with a long name");
    // This passes if the bar has no title label, or its label is hidden or empty.
    EXPECT_FALSE(screen->existingTopBar()->titleLabel() &&
                 !screen->existingTopBar()->titleLabel()->isHidden() &&
                 !screen->existingTopBar()->titleLabel()->text().empty())
        << "editing on a phone clears the bar's title";
}

TEST_F(CanvasControllerTest, EditingNeedsADocumentOrAReplay) {
    startHost(padProfile());
    // A controller made with neither a document nor a replay, pushed without animation.
    screen = std::make_shared<WDCanvasController>();
    app->navigation->pushViewController(screen, false);
    host->runUntilIdle();
    try {
        screen->setEditing(true, false);
        // Reached only if `setEditing` returned instead of throwing.
        FAIL() << "no exception";
    } catch (const sys::Exception& error) {
        EXPECT_EQ(error.name(), "No replay or document");
        EXPECT_EQ(error.reason(), "Either replay or document should not be nil");
    }
}

TEST_F(CanvasControllerTest, ScreenMadeWithItsOpenDocumentFollowsIt) {
    startHost(padProfile());
    auto document = makePainting("Made with it", 1);
    ASSERT_TRUE(document);
    bool ok = false;
    // The document is opened before the screen is made, and the test waits until it reports
    // success or the limit of 30 runs out.
    document->openWithCompletionHandler([&](bool success) { ok = success; });
    ASSERT_TRUE(turnMainLoopUntil([&] { return ok; }, 30));
    screen = std::make_shared<WDCanvasController>(document);
    app->navigation->pushViewController(screen, false);
    screen->setEditing(true, false);
    host->advance(1);
    ASSERT_TRUE(screen->canvas());
    EXPECT_EQ(screen->canvas()->painting(), document->painting());
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Editing);
    // The title shows the name again once loading is over.
    EXPECT_TRUE(screen->existingTopBar()->titleLabel()->text().starts_with("Made with it @ "))
        << "the name again after the loading";
    // Leaving the screen closes its document.
    app->navigation->popViewControllerAnimated(false);
    host->advance(1);
    // Dropping the test's reference is part of leaving. The document should then close on its own.
    screen.reset();
    ASSERT_TRUE(turnMainLoopUntil(
        [&] { return document->documentState() == DocumentContainer::State::Closed; }, 30));
}

} // namespace
} // namespace legacytest
