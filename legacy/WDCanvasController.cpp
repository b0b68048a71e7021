/*
 * Drives the painting screen for either a document being edited or a replay being watched. It
 * builds the canvas lazily, keeps the bars, title and progress indicator in step with one of four
 * interface modes, and follows document state. setDocument and viewDidLoad both lead to
 * documentStateChanged, which creates or repoints the canvas and then rebuilds every notification
 * observer with registerNotifications. Observers, delayed calls and asynchronous blocks hold the
 * controller only weakly, so nothing they do keeps a dismissed screen alive. It also pauses
 * replays across rotation and inactivity, and saves unsaved changes under a background task when
 * the app leaves the foreground.
 */
#include "legacy/WDCanvasController.h"

#include "app/FailureReason.h"
#include "app/PXMessageShower.h"
#include "base/DeviceTests.h"
#include "base/ViewAdditions.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDStylusManager.h"
#include "document/WDCodingProgress.h"
#include "document/WDDocument.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "legacy/WDLayerController.h"
#include "legacy/widgets/WDBarSlider.h"
#include "legacy/widgets/WDColorWell.h"
#include "legacy/widgets/WDProgressView.h"
#include "legacy/widgets/WDUnlockView.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <GLES3/gl3.h>

#include <cmath>

namespace {

// This is the key for the delayed progress display, so that performs registered for this
// controller can be cancelled, as the destructor does.
constexpr std::string_view kShowProgressKey = "showProgress";

// Replaces the first "%@" by the text and the first "%d" by the number;
// "%%" becomes "%".
std::string fillFormat(std::string format, const std::string& text, long number) {
    if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, text);
    if (auto at = format.find("%d"); at != std::string::npos)
        format.replace(at, 2, std::to_string(number));
    for (size_t at = format.find("%%"); at != std::string::npos; at = format.find("%%", at + 1))
        format.replace(at, 2, "%");
    return format;
}

} // namespace

WDCanvasController::WDCanvasController(std::shared_ptr<WDDocument> document)
    : document_(std::move(document)) {
    setPrefersStatusBarHidden(true);
}

WDCanvasController::~WDCanvasController() {
    // Observers are dropped first, so that no notification reaches a half-destroyed controller.
    // The close that follows doesn't wait for its completion.
    observations_.clear();
    progressObservation_.reset();
    sys::RunLoop::main().cancelPerforms(this);
    if (document_ && document_->documentState() != DocumentContainer::State::Closed)
        document_->closeWithCompletionHandler(nullptr);
}

std::shared_ptr<WDCanvasController> WDCanvasController::self() {
    // This needs the controller to be owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    return std::static_pointer_cast<WDCanvasController>(shared_from_this());
}

std::weak_ptr<WDCanvasController> WDCanvasController::weakSelf() { return self(); }

std::shared_ptr<ui::View> WDCanvasController::view() const {
    // The canvas asks through a const interface; the view is made on first
    // use like any controller's.
    return const_cast<WDCanvasController*>(this)->ui::ViewController::view();
}

std::shared_ptr<WDPainting> WDCanvasController::painting() const {
    // This is null during a replay without a document; makeCanvas and loadView fall back to the
    // replay's painting themselves.
    return document_ ? document_->painting() : nullptr;
}

bool WDCanvasController::runningOnPhone() const { return isPhoneIdiom(); }

void WDCanvasController::showSharedTip(const std::string& text) {
    PXMessageShower::Shower().showTip(text);
}

bool WDCanvasController::phoneLandscapeMode() const {
    const auto orientation = interfaceOrientation();
    return runningOnPhone() && (orientation == ui::InterfaceOrientation::LandscapeLeft ||
                                orientation == ui::InterfaceOrientation::LandscapeRight);
}

// ---- Hand-over and state ----

void WDCanvasController::setDocument(const std::shared_ptr<WDDocument>& document) {
    // Handing over the same document skips the close and popover dismissal but still runs
    // documentStateChanged, which re-registers the observers.
    if (document != document_) {
        if (document_ && document_->documentState() != DocumentContainer::State::Closed)
            document_->closeWithCompletionHandler(nullptr);
        if (layerController_)
            layerController_->setPainting(document ? document->painting() : nullptr);
        hidePopovers();
    }
    document_ = document;
    documentStateChanged();
}

void WDCanvasController::documentStateChanged() {
    // Only a document in the Normal state with a painting touches the canvas, layer panel or
    // title. Observers and item states are refreshed in every state.
    if (document_ && document_->documentState() == DocumentContainer::State::Normal) {
        if (auto current = document_->painting()) {
            const auto& root = ui::ViewController::view();
            if (canvas_) {
                // A replay scale is undone once by its inverse (a replay at 2 adjusts by 0.5) and
                // then cleared, so a later state change doesn't apply it again.
                if (replayScale_) {
                    canvas_->adjustForReplayScale(1.0f / *replayScale_);
                    replayScale_.reset();
                }
                if (canvas_->painting() != current) canvas_->setPainting(current);
            } else {
                canvas_ = makeCanvas(root->bounds());
                // At index 0 the canvas lies behind the bars, the play button and the progress
                // indicator.
                root->insertSubviewAtIndex(canvas_, 0);
            }
            // Fitting happens once per canvas, so a later state change keeps the user's zoom.
            if (!canvas_->hasEverBeenScaledToFit()) canvas_->scaleDocumentToFit(false);
            // A panel made for an earlier document follows the one shown.
            if (layerController_ && layerController_->painting() != current)
                layerController_->setPainting(current);
            refreshLayerItem();
        }
        updateTitle();
    }
    registerNotifications();
    enableItems();
    undoStatusDidChange();
}

std::shared_ptr<WDCanvas> WDCanvasController::makeCanvas(const gfx::Rect& frame) {
    auto canvas = WDCanvas::create(frame);
    // makeCanvas sets canvas_ itself, so loadView, which only adds the returned view, still has
    // canvas_ pointing at the new canvas.
    canvas->setPainting(painting() ? painting() : (replay_ ? replay_->painting() : nullptr));
    canvas->setController(self());
    // The canvas answers one-finger taps through its controller, so that a
    // tap toggles the bars and pauses a replay. Such a tap paints nothing:
    // recognised as its finger lifts, it drops the stroke the finger began
    // before the canvas sees the lift (which would lay a dab).
    std::weak_ptr<WDCanvas> weakCanvas = canvas;
    // The canvas is captured weakly because the canvas owns the recognizer, which owns this
    // closure; a strong capture would make a cycle.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weakCanvas](ui::GestureRecognizer& r) {
        auto strong = weakCanvas.lock();
        if (!strong) return;
        strong->dropStrokeOfTap();
        strong->oneTap(r);
    });
    // The touches still reach the canvas, which is why dropStrokeOfTap is needed at all.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(canvas));
    canvas->addGestureRecognizer(tap);
    canvas_ = canvas;
    registerCanvasWithStylusKit();
    return canvas;
}

void WDCanvasController::registerNotifications() {
    // Everything is torn down and rebuilt on each call, so repeated calls never stack duplicate
    // observers. Observers bound to one painting or undo manager follow the new one after a swap.
    observations_.clear();
    progressObservation_.reset();
    auto& center = sys::NotificationCenter::defaultCenter();
    const auto weak = weakSelf();
    // Each handler is a captureless callable. It gets the controller only if the weak reference
    // still locks, so notifications arriving after destruction do nothing. A null object means any
    // sender.
    auto on = [&](std::string_view name, const void* object, auto method) {
        observations_.push_back(
            center.observe(name, object, [weak, method](const sys::Notification& n) {
                if (auto strong = weak.lock()) method(*strong, n);
            }));
    };
    on(ui::ApplicationWillResignActiveNotification, nullptr,
       [](WDCanvasController& s, const sys::Notification&) { s.didResign(); });
    on(ui::ApplicationDidEnterBackgroundNotification, nullptr,
       [](WDCanvasController& s, const sys::Notification&) { s.didEnterBackground(); });
    on(WDActivePaintColorDidChange, nullptr, [](WDCanvasController& s, const sys::Notification&) {
        if (s.colorWell_) s.colorWell_->setColor(WDActiveState::sharedInstance().paintColor());
    });
    on(WDActiveBrushDidChange, nullptr, [](WDCanvasController& s, const sys::Notification&) {
        if (auto current = s.painting()) current->reloadBrush();
        s.showActiveBrushSize();
    });
    // The eraser paints with a brush of its own: the slider shows the size
    // of the brush the chosen tool paints with.
    on(WDActiveToolDidChange, nullptr,
       [](WDCanvasController& s, const sys::Notification&) { s.showActiveBrushSize(); });
    if (document_) {
        // This observation is kept separately from the rest, so duplicatePainting can drop it
        // alone.
        progressObservation_ = center.observe(WDCodingProgressNotification, document_.get(),
                                              [weak](const sys::Notification& n) {
                                                  if (auto strong = weak.lock())
                                                      strong->loadProgress(n);
                                              });
        on(DocumentStateChangedNotification, document_.get(),
           [](WDCanvasController& s, const sys::Notification&) { s.documentStateChanged(); });
    }
    if (const auto current = painting()) {
        const void* object = current.get();
        on(WDLayerLockedStatusChanged, object,
           [](WDCanvasController& s, const sys::Notification&) { s.enableItems(); });
        on(WDLayerVisibilityChanged, object,
           [](WDCanvasController& s, const sys::Notification&) { s.layerVisibilityChanged(); });
        on(WDActiveLayerChangedNotification, object,
           [](WDCanvasController& s, const sys::Notification&) { s.refreshLayerItem(); });
        on(WDLayerDeletedNotification, object,
           [](WDCanvasController& s, const sys::Notification&) { s.enableItems(); });
        on(WDLayerAddedNotification, object,
           [](WDCanvasController& s, const sys::Notification&) { s.enableItems(); });
        auto redraw = [](WDCanvasController& s, const sys::Notification&) {
            if (s.canvas_) s.canvas_->drawViewAtEndOfRunLoop();
        };
        on(WDColorBalanceChanged, object, redraw);
        on(WDHueSaturationChanged, object, redraw);
    }
    // This runs before the undo observers are attached, so the undo and redo items reflect the
    // current manager straight away, even if it has none.
    undoStatusDidChange();
    if (const auto current = painting(); current && current->undoManager()) {
        const void* undoManager = current->undoManager();
        on(sys::NSUndoManagerWillUndoChangeNotification, undoManager,
           [](WDCanvasController& s, const sys::Notification&) { s.willUndo(); });
        on(sys::NSUndoManagerWillRedoChangeNotification, undoManager,
           [](WDCanvasController& s, const sys::Notification&) { s.willRedo(); });
        auto status = [](WDCanvasController& s, const sys::Notification&) {
            s.undoStatusDidChange();
        };
        on(sys::NSUndoManagerDidUndoChangeNotification, undoManager, status);
        on(sys::NSUndoManagerDidRedoChangeNotification, undoManager, status);
        on(sys::NSUndoManagerWillCloseUndoGroupNotification, undoManager, status);
    }
    on(WDStylusPrimaryButtonPressedNotification, nullptr,
       [](WDCanvasController& s, const sys::Notification&) { s.primaryStylusButtonPressed(); });
    on(WDStylusSecondaryButtonPressedNotification, nullptr,
       [](WDCanvasController& s, const sys::Notification&) { s.secondaryStylusButtonPressed(); });
    on(WDStylusDidConnectNotification, nullptr,
       [](WDCanvasController& s, const sys::Notification& n) { s.stylusConnected(n); });
    on(WDStylusDidDisconnectNotification, nullptr,
       [](WDCanvasController& s, const sys::Notification& n) { s.stylusDisconnected(n); });
    on(WDBlueToothStateChangedNotification, nullptr,
       [](WDCanvasController& s, const sys::Notification&) { s.blueToothStatusChanged(); });
}

void WDCanvasController::setEditing(bool editing, bool animated) {
    ui::ViewController::setEditing(editing, animated);
    // Leaving editing always goes to Viewing. Entering it needs a document, or else a replay that
    // can be turned into one; with neither, this throws.
    if (!editing) {
        setInterfaceMode(Viewing);
    } else if (document_) {
        setInterfaceMode(Editing);
        enableItems();
    } else if (replay_) {
        turnReplayIntoEditing();
    } else {
        throw sys::Exception("No replay or document",
                             "Either replay or document should not be nil");
    }
}

// ---- Interface modes ----

void WDCanvasController::setInterfaceModeForce(int32_t mode, bool force) {
    // Forcing reapplies the current mode, which viewWillAppear needs after the bars were rebuilt.
    if (!force && mode == interfaceMode_) return;
    interfaceMode_ = mode;
    // The helper never creates a view just to hide it, whereas playButton() and unlockView() in
    // Viewing create theirs on first use.
    auto hideIfPresent = [](const auto& view) {
        if (view) view->setHidden(true);
    };
    switch (mode) {
    case Hidden:
        // A popover points at a bar item: it goes with the bars.
        hidePopovers();
        hideIfPresent(playButton_);
        hideIfPresent(unlockView_);
        topBar().setHidden(true);
        bottomBar().setHidden(true);
        hideIfPresent(progressIndicator_);
        break;
    case Loading: {
        hideIfPresent(playButton_);
        hideIfPresent(unlockView_);
        topBar().setHidden(false);
        bottomBar().setHidden(true);
        hideIfPresent(progressIndicator_);
        const auto weak = weakSelf();
        // The indicator appears only if the screen is still Loading when the delay ends, because
        // showProgress checks the mode again; a fast load never shows it.
        sys::RunLoop::main().performAfterDelay(this, kShowProgressKey, kShowProgressDelay, [weak] {
            if (auto strong = weak.lock()) strong->showProgress();
        });
        topBar().setItems(loadingTopBarItems());
        topBar().setTitle(sys::localized("Loading…"));
        break;
    }
    case Viewing:
        playButton().setHidden(false);
        unlockView().setHidden(false);
        topBar().setHidden(false);
        bottomBar().setHidden(true);
        hideIfPresent(progressIndicator_);
        topBar().setItems(replayTopBarItems());
        // The painting's name again in place of "Loading…".
        topBar().setTitle(title());
        break;
    case Editing:
        fadePlayControls();
        topBar().setHidden(false);
        bottomBar().setHidden(false);
        hideIfPresent(progressIndicator_);
        // On a phone in Editing the bar has no title, matching setTitle, which leaves the bar
        // alone in that case.
        if (runningOnPhone())
            topBar().setTitle(std::nullopt);
        else
            topBar().setTitle(title());
        topBar().setItemsAnimated(editingTopBarItems(), true);
        if (auto current = painting()) current->preloadPaintTexture();
        break;
    default:
        break;
    }
}

void WDCanvasController::showInterface() {
    // While a replay plays or the canvas zooms, the bars stay as they are.
    if (replay_ && replay_->isPlaying()) return;
    if (canvas_ && canvas_->isZooming()) return;
    if (!document_ && !replay_)
        setInterfaceMode(Loading);
    else
        setInterfaceMode(isEditing() ? Editing : Viewing);
}

void WDCanvasController::hideInterface() { setInterfaceMode(Hidden); }

void WDCanvasController::oneTap(ui::GestureRecognizer& /*recognizer*/) { oneTap(); }

void WDCanvasController::oneTap() {
    // During playback a tap pauses and brings the bars back; otherwise it toggles them.
    if (!replay_ || !replay_->isPlaying()) {
        if (interfaceMode_ != Hidden)
            hideInterface();
        else
            showInterface();
        return;
    }
    replay_->pause();
    showInterface();
}

void WDCanvasController::showProgress() {
    if (interfaceMode_ == Loading) progressIndicator().setHidden(false);
}

WDProgressView& WDCanvasController::progressIndicator() {
    // The indicator is made on first use, centred, and kept centred by its flexible margins.
    if (!progressIndicator_) {
        const auto& root = ui::ViewController::view();
        progressIndicator_ = WDProgressView::create({{0, 0}, kProgressSize});
        progressIndicator_->setDecoratedStyle(true);
        progressIndicator_->setCenter(root->bounds().center());
        progressIndicator_->setAutoresizingMask(
            ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
            ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
        // Shown once loading has taken a moment (or a flow asks for it).
        progressIndicator_->setHidden(true);
        root->addSubview(progressIndicator_);
    }
    return *progressIndicator_;
}

void WDCanvasController::loadProgress(const sys::Notification& notification) {
    // A notification without a "progress" entry, or with one of another type, is ignored.
    const auto* value = notification.userInfo().find("progress");
    if (!value) return;
    if (auto progress = value->objectAs<WDCodingProgress>())
        progressIndicator().setProgress(progress->progress());
}

// ---- Title ----

std::string WDCanvasController::paintingName() const {
    if (document_) return document_->displayName();
    if (replay_) return replay_->paintingName();
    return {};
}

// Only the lead byte of each UTF-8 sequence counts; bytes of the form 10xxxxxx are skipped. cut is
// the byte where the character numbered kShortTitle starts. With kShortTitle 3 and kLongTitle 5,
// "abcdef" has 6 characters, cut 3, and becomes "abc…", while "abcd" is returned whole.
std::string WDCanvasController::shortenedName(const std::string& name) {
    // Counted in code points: a cut never falls inside a character.
    size_t characters = 0;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        if ((uint8_t(name[i]) & 0xC0) == 0x80) continue;
        if (characters == kShortTitle) cut = i;
        ++characters;
    }
    if (characters < kLongTitle) return name;
    return name.substr(0, cut) + "…";
}

void WDCanvasController::updateTitle() {
    const std::string name = paintingName();
    if (runningOnPhone()) {
        setTitle(name);
        return;
    }
    // Without a canvas the title shows 100%. Otherwise the displayable scale is rounded to the
    // nearest whole number.
    const float scale = canvas_ ? canvas_->displayableScale() : 100;
    setTitle(fillFormat(sys::localized("%@ @ %d%%"), shortenedName(name), std::lround(scale)));
}

void WDCanvasController::setTitle(std::string title) {
    ui::ViewController::setTitle(title);
    // The controller's own title is always stored, but on a phone while editing the bar's title
    // stays empty.
    if (isEditing() && runningOnPhone()) return;
    topBar().setTitle(title);
}

// ---- Leaving ----

void WDCanvasController::goBack() {
    // The active tool is reset before leaving, so the next screen starts without it.
    WDActiveState::sharedInstance().resetActiveTool();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void WDCanvasController::setUserInteractionEnabled(bool enabled) {
    if (canvas_) canvas_->setUserInteractionEnabled(enabled);
    topBar().setUserInteractionEnabled(enabled);
    bottomBar().setUserInteractionEnabled(enabled);
}

void WDCanvasController::showOpenFailure(const std::string& name,
                                         const std::optional<sys::Error>& error) {
    // Interaction is turned back on first, since a failed flow may have left it off.
    setUserInteractionEnabled(true);
    openFailureAlert_ = ui::AlertView::create(sys::localized("Could Not Open Painting"),
                                              openFailureMessage(name, error), weakSelf(),
                                              sys::localized("OK"), {});
    openFailureAlert_->show();
}

void WDCanvasController::alertViewWillDismissWithButtonIndex(ui::AlertView& alert,
                                                             int64_t /*index*/) {
    // Only the open-failure alert pops the screen, on any button. Other alerts using this
    // controller as delegate are ignored here.
    if (&alert != openFailureAlert_.get()) return;
    openFailureAlert_.reset();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ---- Life cycle ----

void WDCanvasController::loadView() {
    // A painting from the document or the replay gets a canvas now; otherwise documentStateChanged
    // makes one later.
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    root->setOpaque(true);
    root->setBackgroundColour(ui::Colour::grey(0.95));
    setView(root);
    const auto current = painting() ? painting() : (replay_ ? replay_->painting() : nullptr);
    if (current) {
        root->addSubview(makeCanvas(ui::Screen::main().bounds()));
        // Settings saved when the view was unloaded are restored into the new canvas once and then
        // discarded.
        if (canvasSettings_) {
            canvas_->updateFromSettings(*canvasSettings_);
            canvasSettings_.reset();
        }
    }
}

void WDCanvasController::viewDidLoad() {
    // A screen made with its document follows it from here on.
    if (document_ && observations_.empty()) documentStateChanged();
}

void WDCanvasController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The first appearance hides the navigation bar and starts in Loading. After a view unload,
    // the bars were recreated, so their items are set again and the current mode is forced onto
    // them.
    if (!hasAppearedBefore_) {
        if (auto navigation = navigationController())
            navigation->setNavigationBarHidden(true, true);
        setInterfaceMode(Loading);
        hasAppearedBefore_ = true;
        bottomBar().setItems(bottomBarItems());
    } else if (needsToResetInterfaceMode_) {
        bottomBar().setItems(bottomBarItems());
        setInterfaceModeForce(interfaceMode_, true);
        needsToResetInterfaceMode_ = false;
    }
    undoStatusDidChange();
    configureForOrientation(interfaceOrientation());
    enableItems();
}

void WDCanvasController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    hidePopovers();
}

void WDCanvasController::viewWillUnload() {
    // The bars are held weakly, so they are taken out of the view here and rebuilt on the next
    // appearance.
    for (const auto& bar : {topBar_.lock(), bottomBar_.lock()})
        if (bar) bar->removeFromSuperview();
    topBar_.reset();
    bottomBar_.reset();
    needsToResetInterfaceMode_ = true;
    // The canvas view settings are kept for loadView to restore into the next canvas.
    if (canvas_) canvasSettings_ = canvas_->viewSettings();
}

void WDCanvasController::didReceiveMemoryWarning() {
    if (document_) document_->autosaveWithCompletionHandler(nullptr);
}

// ---- Rotation ----

void WDCanvasController::willRotateToInterfaceOrientation(ui::InterfaceOrientation /*orientation*/,
                                                          double /*duration*/) {
    // A playing replay is paused across the rotation and resumed in
    // didRotateFromInterfaceOrientation.
    if (replay_) {
        wasPlayingBeforeRotation_ = replay_->isPlaying();
        if (wasPlayingBeforeRotation_) replay_->pause();
    } else {
        wasPlayingBeforeRotation_ = false;
    }
    if (canvas_) canvas_->setAutoresizingMask(ui::AutoresizingNone);
}

void WDCanvasController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation orientation, double /*duration*/) {
    hidePopovers();
    if (canvas_) {
        // During the animation the canvas becomes a square of its longer side, centred on its
        // parent, so it covers the screen in both orientations.
        const float side =
            std::max(float(canvas_->frame().width()), float(canvas_->frame().height()));
        canvas_->setFrame({{0, 0}, {side, side}});
        if (auto parent = canvas_->superview()) setSharpCenter(*canvas_, parent->bounds().center());
        canvas_->nixMessageLabel();
    }
    bringPanelsOnScreen();
    if (runningOnPhone()) configureForOrientation(orientation);
}

void WDCanvasController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation /*from*/) {
    if (canvas_) {
        // After rotation the canvas fills its parent again and resizes with it.
        if (auto parent = canvas_->superview()) canvas_->setFrame(parent->bounds());
        canvas_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                     ui::AutoresizingFlexibleHeight);
    }
    if (replay_ && wasPlayingBeforeRotation_) replay_->play();
}

void WDCanvasController::configureForOrientation(ui::InterfaceOrientation orientation) {
    topBar().setOrientation(orientation);
    bottomBar().setOrientation(orientation);
    refreshLayerItem();
}

// ---- Leaving the foreground ----

void WDCanvasController::didResign() {
    if (replay_) replay_->pause();
    if (canvas_) canvas_->cancelUpdate();
    showInterface();
    // This blocks until every queued GL command has completed before the app goes inactive.
    glFinish();
}

// This only acts when a document has unsaved changes. The save is requested with the platform's
// background task active.
void WDCanvasController::didEnterBackground() {
    if (!document_ || !document_->hasUnsavedChanges()) return;
    // The task's identifier is shared by its two ends, so that it ends once
    // even when the screen has gone by then.
    auto task = std::make_shared<uint64_t>(ui::Application::kInvalidBackgroundTask);
    auto endTask = [task] {
        if (*task == ui::Application::kInvalidBackgroundTask) return;
        ui::Application::shared().endBackgroundTask(*task);
        *task = ui::Application::kInvalidBackgroundTask;
    };
    *task = ui::Application::shared().beginBackgroundTask(endTask);
    backgroundTask_ = task;
    document_->saveToURL(document_->fileURL(), DocumentContainer::SaveOperation::ForOverwriting,
                         [endTask](bool) { sys::Queue::main().async(endTask); });
}
