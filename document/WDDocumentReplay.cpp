/*
 * Replays a painting's journal onto a new painting of the journal's size times a scale, one change
 * record at a time, driven by delayed ticks on the main run loop. The create overloads take the
 * journal, either given or built from a document, run the undo analysis, and call restart to make
 * the painting. Each call of step decodes the next entry, runs its begin phase, applies one
 * animation step, runs its end phase once all steps are done, and schedules the next tick. Ticks
 * stop while paused or while the application is not active. At the end, finish may hand the
 * rebuilt painting and its records to a conversion, then tells the delegate.
 */
#include "document/WDDocumentReplay.h"

#include "document/CodedClasses.h"
#include "document/WDDocument.h"
#include "document/WDDocumentChange.h"
#include "document/WDJSONCoder.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "legacy/WDSleepTimer.h"
#include "platform/sys/Log.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Application.h"

#include <cmath>
#include <exception>
#include <string_view>

namespace {

constexpr std::string_view kStepKey = "step";

bool contains(const sys::Data& entry, std::string_view text) {
    const std::string_view bytes(reinterpret_cast<const char*>(entry.data()), entry.size());
    return bytes.find(text) != std::string_view::npos;
}

} // namespace

std::shared_ptr<WDDocumentReplay> WDDocumentReplay::create(Journal journal, bool includeUndos,
                                                           float scale) {
    // The journal's size times the scale: 1024 by 768 at scale 0.5 gives 512 by 384. A side that
    // is not finite or is under 1 gives no replay.
    const gfx::Size size{journal.dimensions.width * double(scale),
                         journal.dimensions.height * double(scale)};
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 1 ||
        size.height < 1)
        return nullptr;
    std::shared_ptr<WDDocumentReplay> replay(new WDDocumentReplay());
    replay->history_ = std::move(journal.history);
    replay->includeUndos_ = includeUndos;
    // Runs after includeUndos_ is set, because that flag chooses between marking undone entries
    // and dropping them.
    replay->optimizeUndos();
    replay->scale_ = scale;
    replay->size_ = size;
    replay->images_ = std::move(journal.images);
    replay->delay_ = 0;
    replay->paintingName_ = std::move(journal.paintingName);
    // restart makes the painting; if WDPainting::create gives none, create answers nullptr.
    replay->restart();
    if (!replay->painting_) return nullptr;
    return replay;
}

// Takes the document's history and its current painting's dimensions and image data; with no
// painting there is no replay.
std::shared_ptr<WDDocumentReplay> WDDocumentReplay::create(const WDDocument& document,
                                                           bool includeUndos, float scale) {
    const auto painting = document.painting();
    if (!painting) return nullptr;
    Journal journal;
    journal.history = document.history();
    journal.dimensions = painting->dimensions();
    journal.images = painting->imageData();
    journal.paintingName = document.displayName();
    auto replay = create(std::move(journal), includeUndos, scale);
    // The shared library is reached only when a conversion is saved.
    if (replay)
        replay->setConversion([](const std::shared_ptr<WDPainting>& rebuilt,
                                 const std::vector<std::shared_ptr<WDDocumentChange>>& records) {
            libraryConversion(WDPaintingManager::sharedInstance())(rebuilt, records);
        });
    return replay;
}

// The function it returns installs the rebuilt painting in the given library and records each
// record, in order, into the new document. The library is captured by reference, so it must
// outlive the function.
WDDocumentReplay::Conversion WDDocumentReplay::libraryConversion(WDPaintingManager& library) {
    return [&library](const std::shared_ptr<WDPainting>& painting,
                      const std::vector<std::shared_ptr<WDDocumentChange>>& records) {
        library.installPainting(painting, std::nullopt,
                                [records](const std::shared_ptr<WDDocument>& document) {
                                    for (const auto& record : records)
                                        document->recordChange(record);
                                });
    };
}

WDDocumentReplay::~WDDocumentReplay() {
    // Released mid-play: the screen may sleep again and no tick is left.
    sys::RunLoop::main().cancelPerforms(this);
    // play turns the sleep timer off and pause turns it back on, so a replay released while
    // playing turns it back on here.
    if (!paused_) WDSleepTimer::sharedInstance().enableTimer(this);
}

void WDDocumentReplay::optimizeUndos() {
    WDReplayUndoAnalyzer analyzer;
    for (const auto& entry : history_) {
        // An entry of 101 bytes or more counts as an ordinary change without any search. A shorter
        // one is classed by the first of the undo, redo or clear names it contains, checked in
        // that order.
        if (entry.size() >= 101)
            analyzer.visitOther(entry);
        else if (contains(entry, "WDUndoChange"))
            analyzer.visitUndo(entry);
        else if (contains(entry, "WDRedoChange"))
            analyzer.visitRedo(entry);
        else if (contains(entry, "WDClearUndoStack"))
            analyzer.visitClearUndoStack(entry);
        else
            analyzer.visitOther(entry);
    }
    // With undos, it remembers which entries end up undone. Without them, history_ shrinks to the
    // changes that survive.
    if (includeUndos_)
        undone_ = analyzer.undone();
    else
        history_ = analyzer.changesWithoutUndos();
}

void WDDocumentReplay::restart() {
    pause();
    painting_ = WDPainting::create(size_);
    if (painting_) {
        painting_->imageData() = images_;
        if (!includeUndos_) painting_->undoManager()->disableUndoRegistration();
    }
    // Drops any record still in progress and resets the counters, so the next tick starts again at
    // the first entry.
    change_.reset();
    begun_ = false;
    errorCount_ = 0;
    changeNumber_ = 0;
}

void WDDocumentReplay::play() {
    if (!paused_) return;
    WDSleepTimer::sharedInstance().disableTimer(this);
    paused_ = false;
    schedule(0);
}

void WDDocumentReplay::pause() {
    if (paused_) return;
    WDSleepTimer::sharedInstance().enableTimer(this);
    paused_ = true;
    // Cancels only the pending step tick that schedule queued under this key.
    sys::RunLoop::main().cancelPerform(this, kStepKey);
}

// When the application is not active, the replay pauses and the caller returns. The same phase
// runs again on the first tick after play.
bool WDDocumentReplay::clearToProceed() {
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Active) return true;
    pause();
    return false;
}

bool WDDocumentReplay::isFinished() const {
    // Finished only once every entry has been taken and no record is still in progress.
    return size_t(changeNumber_) >= history_.size() && !change_;
}

std::shared_ptr<WDDocumentChange> WDDocumentReplay::decode(const sys::Data& entry) const {
    registerCodedClasses();
    // Entries come from files: an unknown class, text that is not JSON or any
    // other failure to rebuild gives no record.
    try {
        const std::string_view text(reinterpret_cast<const char*>(entry.data()), entry.size());
        auto change = WDJSONCoder().decodeText(text).objectAs<WDDocumentChange>();
        // Records carry geometry at the journal's size, so each one is rescaled to match the
        // painting.
        if (change && scale_ != 1) change->scale(scale_);
        return change;
    } catch (const std::exception& error) {
        sys::logf("replay: an entry could not be read: %s", error.what());
        return nullptr;
    }
}

std::shared_ptr<WDDocumentChange> WDDocumentReplay::nextChange() {
    if (size_t(changeNumber_) >= history_.size()) return nullptr;
    const auto& entry = history_[size_t(changeNumber_)];
    // Advanced before decoding, so while a record plays changeNumber_ is one past its entry. step
    // relies on this to read history_[changeNumber_ - 1].
    ++changeNumber_;
    return decode(entry);
}

void WDDocumentReplay::schedule(double delay) {
    std::weak_ptr<WDDocumentReplay> weak =
        std::static_pointer_cast<WDDocumentReplay>(shared_from_this());
    // The weak pointer means a pending tick does not keep the replay alive. A tick that fires
    // after release does nothing.
    sys::RunLoop::main().performAfterDelay(this, kStepKey, delay, [weak] {
        if (auto replay = weak.lock()) replay->step();
    });
}

void WDDocumentReplay::finish() {
    // Any stored value counts, even NO.
    if (!sys::UserDefaults::standard().objectForKey("autoconvert").isNull()) saveConversion();
    pause();
    if (auto delegate = replayDelegate()) delegate->replayFinished(*this);
}

void WDDocumentReplay::step() {
    if (paused_ || !painting_) return;
    if (!change_) {
        change_ = nextChange();
        if (!change_) {
            // The end of the journal, or an entry that is no record: either
            // way the replay ends here.
            changeNumber_ = int32_t(history_.size());
            finish();
            return;
        }
        animationStep_ = 1;
        // Steps run from 1 to this count. With 0 steps the apply block is skipped, and the end
        // phase runs in the same tick as the begin phase.
        lastAnimationStep_ = change_->animationSteps(*painting_);
        begun_ = false;
    }
    if (!begun_) {
        // Held back while the application is not active: the begin phase
        // runs on the first tick after the replay plays again.
        if (!clearToProceed()) return;
        change_->beginAnimation(*painting_);
        begun_ = true;
    }
    if (animationStep_ <= lastAnimationStep_) {
        if (!clearToProceed()) return;
        auto* manager = painting_->undoManager();
        bool applied = false;
        const auto& entry = history_[size_t(changeNumber_ - 1)];
        // With undos, an undone entry is applied with whatever undo registration the manager has.
        // Every other entry is applied with registration off, and if it was on, it is turned back
        // on afterwards.
        if (includeUndos_ && undone_.count(entry)) {
            applied =
                change_->applyToPaintingAnimated(*painting_, animationStep_, lastAnimationStep_,
                                                 manager->isUndoRegistrationEnabled());
        } else if (manager->isUndoRegistrationEnabled()) {
            manager->disableUndoRegistration();
            applied = change_->applyToPaintingAnimated(*painting_, animationStep_,
                                                       lastAnimationStep_, false);
            manager->enableUndoRegistration();
        } else {
            applied = change_->applyToPaintingAnimated(*painting_, animationStep_,
                                                       lastAnimationStep_, false);
        }
        ++animationStep_;
        // A failed step is counted and reported to the delegate, but the replay goes on.
        if (!applied) {
            ++errorCount_;
            if (auto delegate = replayDelegate()) delegate->replayError(*this);
        }
    }
    if (animationStep_ > lastAnimationStep_) {
        if (!clearToProceed()) return;
        change_->endAnimation(*painting_);
        change_.reset();
    }
    // The next tick comes after delay_, which create sets to 0, unless a phase paused the replay.
    if (!paused_) schedule(delay_);
}

void WDDocumentReplay::saveConversion() {
    // Nothing is saved without a conversion, which a replay made straight from a journal has only
    // after setConversion, or without a painting.
    if (!conversion_ || !painting_) return;
    std::vector<std::shared_ptr<WDDocumentChange>> records;
    for (const auto& entry : history_) {
        auto record = decode(entry);
        // A broken entry ends the conversion's journal as it ends the replay.
        if (!record) break;
        records.push_back(std::move(record));
    }
    // Passes the replay's own painting, not a copy of it.
    conversion_(painting_, records);
}
