// Watching a long history on the older painting screen: the viewing
// controls, playing to the end on the test clock, pausing, rotation, and
// the unlock strip turning the replay back into the saved painting.

#include "legacy/tests/CanvasControllerFixture.h"
#include "legacy/widgets/WDUnlockView.h"
#include "platform/ui/Button.h"

namespace legacytest {
namespace {

// Plays a six-step painting history through the replay on the older painting screen, stepping it
// with the host's test clock. Each test opens the fixture in Viewing mode with openReplayFixture.
// It then calls play, which starts the replay and cuts its delay to one tick, and playToTheEnd,
// which turns the clock until the replay reports it is finished. The tests check the interface
// mode, the viewing controls, where the canvas draws and its pixels, and how a tap, a rotation or
// the unlock strip changes the replay.
class CanvasControllerReplayTest : public CanvasControllerTest {
protected:
    // A painting with six history records must open in Viewing rather than Editing. Any failed
    // assert here is a fatal failure of this helper. The default size of 240 by 180 is the one
    // whose corner and middle pixels the strip test samples.
    void openReplayFixture(const ui::DeviceProfile& profile, gfx::Size size = {240, 180}) {
        startHost(profile);
        auto document = makePainting("Replayed", 6, size);
        ASSERT_TRUE(document);
        openScreen(document);
        ASSERT_EQ(document->history().size(), 6u);
        ASSERT_EQ(screen->interfaceMode(), WDCanvasController::Viewing);
    }
    // Starts the replay with a step every tick of the clock, so that it
    // can be watched part way.
    void play() {
        screen->replayPainting();
        // The check covers replay() being empty after replayPainting. A one-tick delay gives one
        // history step per 1/60 s advance, so a test can stop the replay part way through.
        if (screen->replay()) screen->replay()->setDelay(kTick);
    }
    // Equals the step that playToTheEnd advances the clock by, so one loop turn is one replay
    // step.
    static constexpr double kTick = 1.0 / 60;
    // Turns the clock until the replay has used up its history.
    void playToTheEnd() {
        // Capped at 2000 turns, about 33 seconds of test clock at 1/60 s each, so a replay that
        // never finishes ends the loop instead of hanging. An empty replay() also stops it.
        for (int i = 0; i < 2000 && screen->replay() && !screen->replay()->isFinished(); ++i)
            host->advance(1.0 / 60);
        // The extra 0.1 s after the last step lets the switch back to Viewing happen before the
        // test checks for it.
        host->advance(0.1);
    }
};

TEST_F(CanvasControllerReplayTest, StripSitsAboveTheBottomByIdiom) {
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "pad");
        openReplayFixture(phone ? phoneProfile() : padProfile());
        const auto& strip = screen->existingUnlockView();
        ASSERT_TRUE(strip);
        const double bottom = screen->view()->bounds().height();
        // The strip's centre is 48 points above the bottom edge on a phone and 70 on a pad. It is
        // centred horizontally, and the play button sits at the view's centre.
        EXPECT_EQ(bottom - strip->center().y, phone ? 48 : 70);
        EXPECT_EQ(strip->center().x, screen->view()->bounds().midX());
        EXPECT_EQ(screen->existingPlayButton()->center(), screen->view()->bounds().center());
        // TearDown is called by hand so the phone pass opens on a fresh host and screen after the
        // pad pass.
        TearDown();
    }
}

TEST_F(CanvasControllerReplayTest, PlaysToTheEndThenRestartsFromBlank) {
    openReplayFixture(padProfile());
    const auto document = screen->document();
    play();
    ASSERT_TRUE(screen->replay());
    EXPECT_FALSE(screen->document()) << "the document is given up while replaying";
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Hidden);
    EXPECT_TRUE(screen->existingPlayButton()->isHidden());
    EXPECT_TRUE(screen->existingTopBar()->isHidden());
    // While playing, the canvas draws the replay's own painting and not the document's.
    EXPECT_EQ(screen->canvas()->painting(), screen->replay()->painting());
    playToTheEnd();
    // The document handed over at play is closed by the time the replay finishes.
    EXPECT_EQ(document->documentState(), DocumentContainer::State::Closed);
    ASSERT_TRUE(screen->replay()->isFinished());
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Viewing);
    EXPECT_FALSE(screen->existingPlayButton()->isHidden());
    // The title keeps the painting's name, followed by " @ " and more text.
    EXPECT_TRUE(screen->title().starts_with("Replayed @ ")) << "the title keeps the name";

    const auto finished = screen->replay()->painting();
    // Tapping play after the end starts over with a new painting instead of replaying onto the
    // finished one, and the canvas moves to it.
    tapOn(screen->existingPlayButton());
    EXPECT_NE(screen->replay()->painting(), finished) << "a fresh painting";
    EXPECT_EQ(screen->canvas()->painting(), screen->replay()->painting());
    playToTheEnd();
    EXPECT_TRUE(screen->replay()->isFinished());
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Viewing);
}

TEST_F(CanvasControllerReplayTest, TheReplayIsShownWhereThePaintingWas) {
    // Upright on a wide screen: the screen's grey on both sides.
    const gfx::Rect size{0, 0, 180, 240};
    // The painting is 180 wide by 240 tall, and the pad view is wider than it is tall. Fitting the
    // painting to the full height therefore leaves margins on the left and right.
    openReplayFixture(padProfile(), size.size);
    // The painting's rect in view coordinates. look checks at every stage that it has not moved.
    const gfx::Rect shown = screen->canvas()->convertRectFromDocument(size);
    ASSERT_NEAR(shown.midX(), screen->view()->bounds().midX(), 1) << "fitted in the middle";
    ASSERT_NEAR(shown.height(), screen->view()->bounds().height(), 1);
    // A frame shows the painting inside its place (clear of the play
    // button) and the grey beside it.
    auto look = [&](const char* when) {
        SCOPED_TRACE(when);
        host->advance(kTick);
        EXPECT_EQ(screen->canvas()->convertRectFromDocument(size), shown);
        const auto image = frame();
        ASSERT_TRUE(image);
        const double s = image->scale();
        // Point positions are multiplied by the image scale to give pixel positions. The samples
        // are on the middle row, 30 points inside the left edge and 30 points outside each edge.
        const int y = int(shown.midY() * s);
        const auto inside = pixel(image, int((shown.minX() + 30) * s), y);
        const auto beside = pixel(image, int((shown.minX() - 30) * s), y);
        const auto otherSide = pixel(image, int((shown.maxX() + 30) * s), y);
        EXPECT_NE(inside, beside) << "the painting in its place";
        EXPECT_EQ(beside, otherSide) << "the grey on both sides";
        // The first channel of the margin colour must be within 2 of 242.
        EXPECT_NEAR(beside[0], 242, 2);
    };
    look("before playing");
    play();
    look("playing");
    playToTheEnd();
    look("finished");
    tapOn(screen->existingPlayButton());
    look("restarted");
}

TEST_F(CanvasControllerReplayTest, TapPausesAndPlayGoesOn) {
    openReplayFixture(padProfile());
    play();
    host->advance(kTick);
    ASSERT_TRUE(screen->replay()->isPlaying());
    // A tap on the canvas pauses the replay without finishing it and brings back the Viewing
    // controls.
    tapOn(screen->canvas());
    EXPECT_FALSE(screen->replay()->isPlaying());
    EXPECT_FALSE(screen->replay()->isFinished());
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Viewing);
    // Calling play again resumes the paused replay rather than leaving it stopped.
    play();
    EXPECT_TRUE(screen->replay()->isPlaying());
    playToTheEnd();
    EXPECT_TRUE(screen->replay()->isFinished());
}

TEST_F(CanvasControllerReplayTest, RotationPausesAndResumesAPlayingReplay) {
    openReplayFixture(padProfile());
    play();
    host->advance(kTick);
    // Starting a rotation pauses a replay that is playing. Ending the rotation resumes it because
    // it was playing before the turn.
    screen->willRotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait, 0.4);
    EXPECT_FALSE(screen->replay()->isPlaying());
    screen->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(screen->replay()->isPlaying());
    // A paused replay stays paused through a turn of the screen.
    screen->oneTap();
    // After oneTap pauses it, resizing the host to 768 by 1024 and letting a second pass must not
    // resume it. The canvas frame must also fill the new bounds.
    host->resize({768, 1024});
    host->advance(1);
    EXPECT_FALSE(screen->replay()->isPlaying());
    EXPECT_EQ(screen->canvas()->frame(), screen->view()->bounds());
}

TEST_F(CanvasControllerReplayTest, StripTurnsTheReplayIntoTheSavedPainting) {
    openReplayFixture(padProfile());
    // The saved image is taken before playing, so the reopened painting is compared against what
    // the library holds.
    const auto saved = library().getFullImage("Replayed");
    ASSERT_TRUE(saved);
    play();
    host->advance(2 * kTick);
    screen->oneTap();
    ASSERT_FALSE(screen->replay()->isFinished()) << "stopped part way";
    // Sending ValueChanged acts as if the strip had been slid. It drops the replay and reopens the
    // document in Loading mode with canvas input off.
    screen->existingUnlockView()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    EXPECT_FALSE(screen->replay());
    EXPECT_EQ(screen->interfaceMode(), WDCanvasController::Loading);
    EXPECT_FALSE(screen->canvas()->isUserInteractionEnabled());
    ASSERT_TRUE(screen->document());
    // Waits for the reopen to reach Editing, bounded by 30 in turnMainLoopUntil's units. After
    // that the canvas must take input again and draw the document's painting.
    ASSERT_TRUE(turnMainLoopUntil(
        [&] { return screen->interfaceMode() == WDCanvasController::Editing; }, 30));
    host->advance(1);
    EXPECT_TRUE(screen->canvas()->isUserInteractionEnabled());
    EXPECT_EQ(screen->canvas()->painting(), screen->document()->painting());
    const auto shown = screen->canvas()->painting()->image();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->pixelWidth(), saved->pixelWidth());
    // Compares the two corners and the middle of the 240 by 180 painting against the saved image.
    for (const auto& [x, y] : {std::pair{0, 0}, {120, 90}, {239, 179}})
        EXPECT_EQ(pixel(shown, x, y), pixel(saved, x, y));
    EXPECT_FALSE(screen->existingPlayButton()) << "the viewing controls have gone";
}

TEST_F(CanvasControllerReplayTest, FailedReopenSaysSoAndLeaves) {
    openReplayFixture(padProfile());
    play();
    host->advance(kTick);
    screen->oneTap();
    // The painting disappears from the library while it replays.
    library().deletePaintings({"Replayed"});
    screen->setEditing(true, false);
    ASSERT_TRUE(turnMainLoopUntil([&] { return screen->openFailureAlert() != nullptr; }, 30));
    EXPECT_TRUE(screen->existingTopBar()->isUserInteractionEnabled());
    // Dismissing the alert with button 0 takes the screen off the top of the navigation stack.
    screen->openFailureAlert()->dismissWithClickedButtonIndex(0, false);
    host->advance(1);
    EXPECT_NE(app->navigation->topViewController(), screen);
}

} // namespace
} // namespace legacytest
