#pragma once

// Paintings, a document stand-in (a synchronizer of one painting) and a
// journal that codes every record after the synchronizer applied it, as the
// document does.

#include "document/ChangeDocument.h"
#include "document/CodedClasses.h"
#include "document/WDDocumentChange.h"
#include "document/WDJSONCoder.h"
#include "document/WDPaintingFragment.h"
#include "document/WDSynchronizer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/tests/GLTestSupport.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace changetest {

inline void endTurn() { sys::RunLoop::main().runUntilIdle(); }

inline std::string coded(const std::shared_ptr<const sys::Object>& record) {
    WDJSONCoder coder;
    coder.encodeObject(record, std::nullopt, false);
    return coder.jsonString();
}

// A layer of the painting filled with one straight colour.
inline std::shared_ptr<WDLayer> solidLayer(const std::shared_ptr<WDPainting>& painting,
                                           std::array<uint8_t, 4> rgba) {
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    sys::Data bytes(size_t(painting->pixelWidth()) * painting->pixelHeight() * 4);
    for (size_t i = 0; i < bytes.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            bytes[i + size_t(c)] = rgba[size_t(c)];
    layer->setImageData(std::make_shared<const sys::Data>(std::move(bytes)));
    return layer;
}

// One painting with its synchronizer and its journal of coded records.
class Document {
public:
    explicit Document(std::shared_ptr<WDPainting> painting) : painting_(std::move(painting)) {
        std::weak_ptr<WDPainting> weak = painting_;
        synchronizer_ = std::make_shared<WDSynchronizer>([weak] { return weak.lock(); });
        journalling_ = sys::NotificationCenter::defaultCenter().observe(
            WDDocumentChangedNotification, painting_.get(), [this](const sys::Notification& n) {
                journal.push_back(coded(n.userInfo().get("change").object()));
            });
    }
    [[nodiscard]] const std::shared_ptr<WDPainting>& painting() const { return painting_; }
    std::vector<std::string> journal;

private:
    std::shared_ptr<WDPainting> painting_;
    std::shared_ptr<WDSynchronizer> synchronizer_;
    sys::NotificationCenter::Observation journalling_;
};

class ChangeTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
    }
    // Undo fragments of the test's edits are still being written on a
    // background queue; let them finish and drop their bytes, so that no
    // later test sees them go. The writes are waited for, not counted in
    // turns: on a busy machine they may take any time.
    void TearDown() override {
        endTurn();
        WDPaintingFragment::waitUntilAllWritten();
        endTurn();
    }

    // A painting of `count` opaque layers, layer i red = 10 i.
    static std::shared_ptr<WDPainting> paintingWithLayers(int count, int width = 8,
                                                          int height = 6) {
        auto painting = WDPainting::create({double(width), double(height)});
        for (int i = 0; i < count; ++i)
            painting->insertLayer(solidLayer(painting, {uint8_t(i * 10), 0, 0, 255}), uint64_t(i));
        if (count > 0) painting->activateLayerAtIndex(0);
        endTurn();
        painting->undoManager()->removeAllActions();
        return painting;
    }
    // Begin, every step, end, as a replay with registration on does.
    static std::vector<bool> play(WDDocumentChange& change, WDPainting& painting,
                                  bool undoable = true) {
        std::vector<bool> results;
        const int32_t steps = change.animationSteps(painting);
        change.beginAnimation(painting);
        for (int32_t s = 1; s <= steps; ++s)
            results.push_back(change.applyToPaintingAnimated(painting, s, steps, undoable));
        change.endAnimation(painting);
        return results;
    }
};

} // namespace changetest
