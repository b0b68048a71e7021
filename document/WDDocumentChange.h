#pragma once

// One edit of a painting: codes itself as typed JSON and applies itself to a
// painting in a begin phase, a number of animation steps and an end phase.
// Live edits run one undoable step; a replay runs as many steps as asked.

#include "document/WDCoding.h"
#include "platform/sys/Object.h"

#include <cstdint>

class WDPainting;
class WDDocumentChangeVisitor;

class WDDocumentChange : public sys::Object, public WDCoding {
public:
    // What changeType() answers.
    static constexpr int64_t kOrdinary = 0;
    static constexpr int64_t kUndo = 1;
    static constexpr int64_t kRedo = 2;

    [[nodiscard]] virtual int64_t changeType() const = 0;
    // May be 0: then only the begin and end phases run.
    [[nodiscard]] virtual int32_t animationSteps(WDPainting& painting) = 0;
    virtual void beginAnimation(WDPainting& painting) = 0;
    // Step counts from 1. YES when the target exists and the step applied.
    virtual bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                         bool undoable) = 0;
    virtual void endAnimation(WDPainting& painting) = 0;
    virtual void accept(WDDocumentChangeVisitor& visitor) = 0;
    // Rescales the geometry the record carries, for a replay at another size.
    virtual void scale(float factor) = 0;
    [[nodiscard]] virtual int32_t changeIndex() const = 0;
    virtual void setChangeIndex(int32_t index) = 0;
};
