// Choosing, creating, opening and installing the one painting the screen
// shows, and saving it when the application steps back.

#include "app/PXCanvasViewController.h"

#include "app/FailureReason.h"
#include "app/FilledFormat.h"
#include "app/PXViewHolder.h"
#include "base/DeviceData.h"
#include "base/PXData.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/WDCanvas.h"
#include "document/WDDocument.h"
#include "document/WDPaintingManager.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kReopenDelay = 0.8;

// Hands the index of the button that closed an alert to a function.
class AlertAnswer : public ui::AlertViewDelegate {
public:
    explicit AlertAnswer(std::function<void(int64_t)> answer) : answer_(std::move(answer)) {}
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int64_t index) override {
        if (auto answer = std::exchange(answer_, nullptr)) answer(index);
    }

private:
    std::function<void(int64_t)> answer_;
};

using SaveOperation = DocumentContainer::SaveOperation;
using DocumentState = DocumentContainer::State;

} // namespace

gfx::Size PXCanvasViewController::clampedPaintingSize(gfx::Size size) {
    const double longest = std::max(size.width, size.height);
    if (longest <= kMaxPaintingSide) return size;
    const double factor = kMaxPaintingSide / longest;
    return {std::max(1.0, std::round(size.width * factor)),
            std::max(1.0, std::round(size.height * factor))};
}

std::shared_ptr<WDPainting> PXCanvasViewController::painting() const {
    return document_ ? document_->painting() : nullptr;
}

void PXCanvasViewController::initPainting() {
    auto& library = WDPaintingManager::sharedInstance();
    std::optional<std::string> name = PXData::Instance()->lastOpenDocumentName();
    // A stored name is only ever a painting's own file name; anything else
    // (a path, "..") is treated as no name at all.
    if (name && !sys::Paths::isPlainFileName(*name)) {
        sys::logf("ignoring stored document name \"%s\"", name->c_str());
        name.reset();
    }
    if (!name) {
        sys::logDebug("document name = (null)");
        createStartupPainting();
        return;
    }
    const auto& names = library.paintingNames();
    std::optional<std::string> candidate = name;
    if (!names.empty() && !library.paintingExists(*name)) candidate = names.back();
    sys::logDebugf("document name = %s", candidate ? candidate->c_str() : "(null)");
    if (!candidate || !library.paintingExists(*candidate)) {
        createStartupPainting();
        return;
    }
    auto document = library.paintingWithName(*candidate);
    if (!document) {
        createStartupPainting();
        return;
    }
    isFromOpen_ = true;
    canClear_ = true;
    // Forgotten while it opens, and named again once it shows: an open that
    // ends the program (out of memory, a fault in a reader) must not take
    // the next start down with it.
    PXData::Instance()->setLastOpenDocumentName(std::nullopt);
    if (document->documentState() == DocumentState::Normal) {
        setEditing(true, false);
        setDocument(document);
        return;
    }
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    document->openWithCompletionHandler([weak, document](bool success) {
        auto self = weak.lock();
        if (!self) return;
        if (success) {
            self->setEditing(true, false);
            self->setDocument(document);
            return;
        }
        // The damaged painting stays as it is on disk, never installed and
        // so never saved over; the person gets a fresh sheet to work on.
        self->showOpenFailure(document);
        self->createStartupPainting();
    });
}

void PXCanvasViewController::createStartupPainting() {
    isFromOpen_ = false;
    canClear_ = false;
    const gfx::Size points = view()->bounds().size;
    const double scale = ui::Screen::main().scale();
    createNewPainting({points.width * scale, points.height * scale}, points.width > points.height);
}

void PXCanvasViewController::createNewPainting(gfx::Size size, bool landscape) {
    size = clampedPaintingSize(size);
    DeviceData::Instance()->setInterfaceOrientation(landscape ? 3 : 1);
    auto self = sharedController();
    WDPaintingManager::sharedInstance().createNewPaintingWithSize(
        size, [self, landscape](const std::shared_ptr<WDDocument>& document) {
            if (document && document->painting())
                document->painting()->setEditingDirection(landscape ? 3 : 1);
            sys::Queue::main().async([self, document] {
                self->setDocument(document);
                self->setEditing(true, false);
            });
        });
}

void PXCanvasViewController::openDocument(const std::shared_ptr<WDDocument>& document,
                                          bool /*editing*/) {
    if (!document) return;
    auto self = sharedController();
    document->openWithCompletionHandler([self, document](bool success) {
        if (success) {
            self->setDocument(document);
            self->setEditing(true, false);
        } else {
            self->showOpenFailure(document);
        }
    });
}

void PXCanvasViewController::setDocument(const std::shared_ptr<WDDocument>& document) {
    if (document == document_) return;

    if (auto old = document_) {
        if (old->hasUnsavedChanges()) {
            old->saveToURL(old->fileURL(), SaveOperation::ForOverwriting,
                           [old](bool) { old->closeWithCompletionHandler(nullptr); });
        } else if (old->documentState() != DocumentState::Closed) {
            old->closeWithCompletionHandler(nullptr);
        }
    }

    for (auto* menu : {&areaSelectionMenu, &areaModeSelectView, &areaPenSelectView,
                       &penTypeSelectView, &penTypeSelectMenu}) {
        if (!*menu) continue;
        (*menu)->setHidden(true);
        if (alphaHolders) alphaHolders->removeView(*menu);
    }

    document_ = document;
    observeSaves();
    if (!document) {
        if (canvas_) canvas_->setPainting(nullptr);
        return;
    }
    PXData::Instance()->setLastOpenDocumentName(document->displayName());

    if (document->documentState() == DocumentState::Closed) {
        // Open it and go on at once with what it already holds; should its
        // painting only arrive with the opening, the screen catches up then.
        std::weak_ptr<PXCanvasViewController> weak = sharedController();
        document->openWithCompletionHandler([weak, document](bool success) {
            auto self = weak.lock();
            if (!self || !success || self->document_ != document || !document->painting()) return;
            if (!self->canvas_ || self->canvas_->painting() != document->painting())
                self->continueInstalling(document);
        });
        continueInstalling(document);
        return;
    }
    if (!document->painting()) {
        document->closeWithCompletionHandler(nullptr);
        sys::logDebug("document disable");
        std::weak_ptr<PXCanvasViewController> weak = sharedController();
        sys::Queue::main().after(kReopenDelay, [weak, document] {
            if (!weak.lock()) return;
            document->openWithCompletionHandler([weak, document](bool) {
                auto self = weak.lock();
                if (!self) return;
                if (self->document_ == document) {
                    self->continueInstalling(document);
                } else {
                    self->setDocument(document);
                }
            });
        });
        return;
    }
    continueInstalling(document);
}

void PXCanvasViewController::continueInstalling(const std::shared_ptr<WDDocument>& /*document*/) {
    documentStateChanged();
    auto& state = WDActiveState::sharedInstance();
    // The brush the person used last paints on: the one chosen before this
    // painting came, or at a start the brush the last run kept (the paint
    // brush, or the eraser when it ended erasing; the pencil at the very
    // first). A painting brush is also the one the tool bar's brush button
    // and the chooser mark.
    std::shared_ptr<WDBrush> brush = state.curBrush() ? state.curBrush() : state.paintBrush();
    if (!brush && state.brushes() && !state.brushes()->empty()) brush = state.brushes()->front();
    if (brush) {
        if (brush->toolType() == 0) state.setCurrentBasedBrush(brush);
        if (auto current = painting()) current->selectBrush(brush);
        didSelectBrush(brush);
        // The brush was current already, so no brush-change notice marks
        // its button (the assist button of a fill, say): mark it here.
        selectToolButtonsForToolType(brush->toolType());
    }
    showInterfaceAnim(true);
    checkUndoManager();
}

void PXCanvasViewController::documentStateChanged() {
    auto current = painting();
    bool sameSize = true;
    if (canvas_ && canvas_->painting() && current)
        sameSize = canvas_->painting()->dimensions() == current->dimensions();

    if (document_ && current) {
        if (canvas_) {
            canvas_->setPainting(current);
        } else {
            auto root = view();
            canvas_ = WDCanvas::create(root->bounds());
            canvas_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                         ui::AutoresizingFlexibleHeight);
            canvas_->setPainting(current);
            canvas_->setController(std::static_pointer_cast<WDCanvasHost>(sharedController()));
            root->insertSubviewAbove(canvas_, separatorView);
        }
        if (!canvas_->hasEverBeenScaledToFit()) canvas_->scaleDocumentToFit(true);
    }
    registerNotifications();
    if (current) applyPaintingOrientation();
    if (document_ && canvas_) canvas_->setHidden(false);
    loadLayerList(sameSize);
}

void PXCanvasViewController::observeSaves() {
    saveObservation_.reset();
    saveFailureStreak_ = false;
    if (!document_) return;
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    saveObservation_ = sys::NotificationCenter::defaultCenter().observe(
        WDDocumentFinishedSavingNotification, document_.get(),
        [weak](const sys::Notification& note) {
            if (auto self = weak.lock()) self->documentFinishedSaving(note);
        });
}

void PXCanvasViewController::documentFinishedSaving(const sys::Notification& note) {
    const sys::Value* error = note.userInfo().find("error");
    if (!error || !error->isString()) {
        saveFailureStreak_ = false;
        return;
    }
    // Autosaves come often; one alert tells of a streak of failures.
    if (saveFailureStreak_ || !document_) return;
    saveFailureStreak_ = true;
    sys::logErrorf("Could not save the painting %s: %s", document_->fileURL().c_str(),
                   error->string()->c_str());
    const std::string message =
        filledFormat(sys::localized("There was a problem saving \u201c%@\u201d: %@."),
                     {document_->displayName(), *error->string()});
    if (!document_->isInGesture()) return showSaveFailure(message);
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    saveFailureWaitsForGesture_ = sys::NotificationCenter::defaultCenter().observe(
        WDGestureEnded, nullptr, [weak, message](const sys::Notification&) {
            // After the gesture's own handlers: the stroke is recorded first.
            sys::Queue::main().async([weak, message] {
                auto self = weak.lock();
                if (!self || !self->saveFailureWaitsForGesture_.isActive()) return;
                self->saveFailureWaitsForGesture_.reset();
                self->showSaveFailure(message);
            });
        });
}

void PXCanvasViewController::showSaveFailure(const std::string& message) {
    saveFailureWaitsForGesture_.reset();
    // The quit question, when it is up, already tells of the failure.
    if (quitQuestion_.lock()) return;
    auto alert = ui::AlertView::create(sys::localized("Could Not Save Painting"), message, {},
                                       sys::localized("OK"), {});
    saveFailureAlert_ = alert;
    alert->show();
}

void PXCanvasViewController::saveBeforeQuitting(std::function<void(bool)> reply) {
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    saveDocument([weak, reply](bool saved) {
        auto self = weak.lock();
        const auto document = self ? self->document_ : nullptr;
        // A save that found nothing left to write also answers NO.
        if (saved || !document || !document->hasUnsavedChanges()) return reply(true);
        // The question tells of this failure; no other alert joins it.
        self->saveFailureStreak_ = true;
        self->saveFailureWaitsForGesture_.reset();
        if (auto shown = self->saveFailureAlert_.lock())
            shown->dismissWithClickedButtonIndex(0, false);
        const auto error = document->lastError();
        const std::string reason = error ? error->reason() : sys::localized("Unknown error");
        auto listener = std::make_shared<AlertAnswer>([weak, reply](int64_t index) {
            auto self = weak.lock();
            const bool quit = index == 1;
            if (self) {
                self->quitQuestionListener_.reset();
                self->quitsWithoutSaving_ = quit;
            }
            reply(quit);
        });
        auto question = ui::AlertView::create(
            sys::localized("Could Not Save Painting"),
            filledFormat(sys::localized(
                             "There was a problem saving \u201c%@\u201d: %@. Quit without saving?"),
                         {document->displayName(), reason}),
            listener, sys::localized("Cancel"), {sys::localized("Quit Without Saving")});
        self->quitQuestionListener_ = listener;
        self->quitQuestion_ = question;
        question->show();
    });
}

void PXCanvasViewController::showOpenFailure(const std::shared_ptr<WDDocument>& document) {
    if (!document) return;
    // The alert names the painting and says why; the log adds which file.
    std::string file = document->fileURL().string();
    std::string reason = "no reason was given";
    const auto error = document->lastError();
    if (error) {
        if (auto found = error->userInfo.find("path"); found != error->userInfo.end())
            file = found->second;
        reason = error->reason();
    }
    sys::logErrorf("Could not open the painting %s: %s", file.c_str(), reason.c_str());
    const std::string message = openFailureMessage(document->displayName(), error);
    auto alert = ui::AlertView::create(sys::localized("Could Not Open Painting"), message, {},
                                       sys::localized("OK"), {});
    openFailureAlert_ = alert;
    alert->show();
}

void PXCanvasViewController::saveDocument(std::function<void(bool)> completion) {
    auto done = [completion](bool success) {
        if (completion) completion(success);
    };
    if (!document_ || !document_->painting()) {
        sys::Queue::main().async([done] { done(true); });
        return;
    }
    document_->saveToURL(document_->fileURL(), SaveOperation::ForOverwriting, done);
}

void PXCanvasViewController::didResign() {
    if (document_) document_->saveToURL(document_->fileURL(), SaveOperation::ForOverwriting, {});
}

void PXCanvasViewController::didEnterBackground() { sys::logDebug("enter background...."); }
