#pragma once

// Plays a document's change journal back onto a fresh painting of the same
// size (or scaled): each entry is decoded into its record and applied over
// the steps it asks for, one step per tick of the main run loop, with undo
// registration only where the journal's own undos will need it. While it
// plays it keeps the screen awake.

#include "document/WDReplayUndoAnalyzer.h"
#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WDPainting;
class WDDocument;
class WDDocumentChange;
class WDDocumentReplay;
class WDPaintingManager;

class WDDocumentReplayDelegate {
public:
    virtual ~WDDocumentReplayDelegate() = default;
    virtual void replayFinished(WDDocumentReplay&) {}
    virtual void replayError(WDDocumentReplay&) {}
};

class WDDocumentReplay : public sys::Object {
public:
    // What a replay reads of its document.
    struct Journal {
        // One record's JSON text per entry, in journal order.
        std::vector<sys::Data> history;
        gfx::Size dimensions;
        // The painting's placed images by hash.
        sys::Dictionary images;
        std::string paintingName;
    };
    // Installs the rebuilt painting as a new painting of the library, with
    // the records (rescaled, in order) as its journal.
    using Conversion = std::function<void(const std::shared_ptr<WDPainting>&,
                                          const std::vector<std::shared_ptr<WDDocumentChange>>&)>;

    // Paused, with a fresh painting; nullptr when the scaled size is not a
    // painting size.
    static std::shared_ptr<WDDocumentReplay> create(Journal journal, bool includeUndos,
                                                    float scale);
    // The document's journal (reading it lets decoded strokes find the
    // painting's brushes), its painting's size and placed images, and its
    // name; nullptr for a document without a painting. Its conversion
    // installs the rebuilt painting into the shared painting library.
    static std::shared_ptr<WDDocumentReplay> create(const WDDocument& document, bool includeUndos,
                                                    float scale);
    // The conversion that installs the rebuilt painting as a new, unnamed
    // painting of the library, whose journal receives the records in order
    // (recorded, not applied again). The library must outlive the replay.
    static Conversion libraryConversion(WDPaintingManager& library);
    ~WDDocumentReplay() override;
    WDDocumentReplay(const WDDocumentReplay&) = delete;
    WDDocumentReplay& operator=(const WDDocumentReplay&) = delete;

    [[nodiscard]] std::string className() const override { return "WDDocumentReplay"; }

    void play();
    void pause();
    // A new empty painting; starts over from the first entry (paused).
    void restart();
    // One tick: at most one begin, one step and one end.
    void step();
    // The next entry's record, nullptr at the end or for an entry that is
    // not a readable record.
    [[nodiscard]] std::shared_ptr<WDDocumentChange> nextChange();
    // Whether the application is active; otherwise pauses.
    bool clearToProceed();
    [[nodiscard]] bool isFinished() const;
    [[nodiscard]] bool isPlaying() const { return !paused_ && !isFinished(); }
    void optimizeUndos();
    void saveConversion();

    [[nodiscard]] double delay() const { return delay_; }
    void setDelay(double delay) { delay_ = delay; }
    [[nodiscard]] int32_t errorCount() const { return errorCount_; }
    void setErrorCount(int32_t count) { errorCount_ = count; }
    [[nodiscard]] const std::shared_ptr<WDPainting>& painting() const { return painting_; }
    void setPainting(std::shared_ptr<WDPainting> painting) { painting_ = std::move(painting); }
    [[nodiscard]] const std::string& paintingName() const { return paintingName_; }
    void setPaintingName(std::string name) { paintingName_ = std::move(name); }
    [[nodiscard]] bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    [[nodiscard]] std::shared_ptr<WDDocumentReplayDelegate> replayDelegate() const {
        return replayDelegate_.lock();
    }
    void setReplayDelegate(const std::shared_ptr<WDDocumentReplayDelegate>& delegate) {
        replayDelegate_ = delegate;
    }
    [[nodiscard]] float scale() const { return scale_; }
    void setScale(float scale) { scale_ = scale; }
    [[nodiscard]] const std::vector<sys::Data>& history() const { return history_; }
    void setConversion(Conversion conversion) { conversion_ = std::move(conversion); }

private:
    WDDocumentReplay() = default;
    [[nodiscard]] std::shared_ptr<WDDocumentChange> decode(const sys::Data& entry) const;
    void schedule(double delay);
    void finish();

    bool includeUndos_ = false;
    std::set<sys::Data> undone_;
    std::vector<sys::Data> history_;
    gfx::Size size_;
    sys::Dictionary images_;
    int32_t changeNumber_ = 0;
    std::shared_ptr<WDDocumentChange> change_;
    bool begun_ = false;
    int32_t animationStep_ = 0;
    int32_t lastAnimationStep_ = 0;
    bool paused_ = true;
    int32_t errorCount_ = 0;
    float scale_ = 1;
    double delay_ = 0;
    std::shared_ptr<WDPainting> painting_;
    std::string paintingName_;
    std::weak_ptr<WDDocumentReplayDelegate> replayDelegate_;
    Conversion conversion_;
};
