// Watching a painting's history: the play button and the unlock strip,
// playing, pausing and ending the replay, and turning a replay back into
// the editable painting.

#include "base/BundleImage.h"
#include "base/DeviceTests.h"
#include "base/ViewAdditions.h"
#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "legacy/WDCanvasController.h"
#include "legacy/widgets/WDProgressView.h"
#include "legacy/widgets/WDUnlockView.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Button.h"

#include <cmath>

namespace {

// How long the viewing controls take to fade when editing starts.
constexpr double kHideShowBarDuration = 0.2;
constexpr std::string_view kShowInterfaceKey = "replayShowInterface";

} // namespace

// Made on first call and centred on the root view, with all four margins flexible so it stays
// centred when the view resizes. A tap starts or resumes the replay.
ui::Button& WDCanvasController::playButton() {
    if (!playButton_) {
        const auto& root = ui::ViewController::view();
        playButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        playButton_->setOpaque(false);
        playButton_->setBackgroundColour(ui::Colour::clear());
        const auto image = bundleImageNamed("play.png");
        playButton_->setImage(image, ui::ControlStateNormal);
        if (image) playButton_->setFrame({{0, 0}, image->size()});
        playButton_->setAutoresizingMask(
            ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
            ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
        setSharpCenter(*playButton_, root->bounds().center());
        root->addSubview(playButton_);
        const auto weak = weakSelf();
        playButton_->addTarget(
            "replayPainting:",
            [weak](ui::Control&, const ui::Event*) {
                if (auto strong = weak.lock()) strong->replayPainting();
            },
            ui::ControlEventTouchUpInside);
    }
    return *playButton_;
}

// Centred at the bottom, with its centre a margin plus half its height above the bottom edge: a
// root 1024 high, the tablet margin of 44 and a view 60 high give y 1024 − 74 = 950. Sliding it to
// the end switches to editing.
WDUnlockView& WDCanvasController::unlockView() {
    if (!unlockView_) {
        const auto& root = ui::ViewController::view();
        unlockView_ = WDUnlockView::unlockView();
        const auto weak = weakSelf();
        unlockView_->addTarget(
            "sliderUnlocked:",
            [weak](ui::Control&, const ui::Event*) {
                if (auto strong = weak.lock()) strong->sliderUnlocked();
            },
            ui::ControlEventValueChanged);
        root->addSubview(unlockView_);
        const double margin = runningOnPhone() ? 22 : 44;
        const gfx::Rect bounds = root->bounds();
        setSharpCenter(*unlockView_,
                       {bounds.midX(),
                        bounds.height() - std::floor(margin + unlockView_->bounds().height() / 2)});
    }
    return *unlockView_;
}

void WDCanvasController::setReplay(std::shared_ptr<WDDocumentReplay> replay) {
    replay_ = std::move(replay);
}

void WDCanvasController::sliderUnlocked() { setEditing(true, true); }

// An existing replay resumes, rewinding first if it had finished. Otherwise a replay is made from
// the open document, the document is released, and the canvas shows the replay's painting. Nothing
// happens without a document or when the replay cannot be made.
void WDCanvasController::replayPainting() {
    setInterfaceMode(Hidden);
    if (replay_) {
        if (replay_->isFinished()) {
            replay_->restart();
            showReplayPainting();
        }
        replay_->play();
        return;
    }
    if (!document_) return;
    auto replay = WDDocumentReplay::create(*document_, false, 1.0f);
    if (!replay) return;
    replay_ = replay;
    setDocument(nullptr);
    showReplayPainting();
    replay->setReplayDelegate(std::static_pointer_cast<WDDocumentReplayDelegate>(self()));
    replay->play();
}

void WDCanvasController::showReplayPainting() {
    if (!canvas_ || !replay_) return;
    canvas_->setPainting(replay_->painting());
    // A canvas given another painting forgets how it showed the last one:
    // the replay is fitted, where the painting was shown.
    if (!canvas_->hasEverBeenScaledToFit()) canvas_->scaleDocumentToFit(false);
}

// The interface returns on a later run loop pass rather than inside the replay's callback; the key
// names this pending call.
void WDCanvasController::replayFinished(WDDocumentReplay& /*replay*/) {
    const auto weak = weakSelf();
    sys::RunLoop::main().performAfterDelay(this, kShowInterfaceKey, 0, [weak] {
        if (auto strong = weak.lock()) strong->showInterface();
    });
}

// The replay is paused and the interface returns along with the alert.
void WDCanvasController::replayError(WDDocumentReplay& replay) {
    replayErrorAlert_ = ui::AlertView::create(
        sys::localized("Replay Error"),
        sys::localized("There was a problem replaying this painting. It may have been created "
                       "with a newer version of Daubery. Check the App Store for an update."),
        weakSelf(), sys::localized("OK"), {});
    replayErrorAlert_->show();
    replay.pause();
    showInterface();
}

// Both views fade together, then leave the view. Each field is cleared only if it still holds the
// view that faded, so a view made anew during the fade is kept.
void WDCanvasController::fadePlayControls() {
    if (!unlockView_ && !playButton_) return;
    const ui::ViewPtr unlock = unlockView_;
    const ui::ViewPtr play = playButton_;
    const auto weak = weakSelf();
    ui::View::animate(
        kHideShowBarDuration, 0, ui::AnimationCurve::EaseInOut,
        [unlock, play] {
            for (const auto& view : {unlock, play})
                if (view) view->setAlpha(0);
        },
        [weak, unlock, play](bool) {
            for (const auto& view : {unlock, play})
                if (view) view->removeFromSuperview();
            auto strong = weak.lock();
            if (!strong) return;
            if (strong->unlockView_ == unlock) strong->unlockView_.reset();
            if (strong->playButton_ == play) strong->playButton_.reset();
        });
}

// Needs replay_ to be set. The painting is found again by its name, and input stays off until the
// document opens; a missing document or a failed open ends in failFlow. The replay's scale is kept
// in replayScale_, and replay_ is cleared at once, before the open completes.
void WDCanvasController::turnReplayIntoEditing() {
    setUserInteractionEnabled(false);
    const std::string name = replay_->paintingName();
    auto document = WDPaintingManager::sharedInstance().paintingWithName(name);
    if (!document) {
        failFlow(name);
        return;
    }
    setDocument(document);
    progressIndicator().resetProgress();
    setInterfaceMode(Loading);
    replayScale_ = replay_->scale();
    const auto weak = weakSelf();
    document->openWithCompletionHandler([weak, name, document](bool opened) {
        // The completion is moved onto the main queue before it touches the controller.
        sys::Queue::main().async([weak, name, document, opened] {
            auto strong = weak.lock();
            if (!strong) return;
            if (!opened) {
                // Nothing saves the replay's painting: editing it would lose
                // the work, so the screen says so and leaves.
                strong->failFlow(name, document->lastError());
                return;
            }
            strong->setInterfaceMode(Editing);
            strong->setUserInteractionEnabled(true);
        });
    });
    setReplay(nullptr);
}
