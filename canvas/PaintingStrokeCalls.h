#pragma once

// What the freehand tool asks of the painting and its active layer while a
// stroke is under way and when it ends, in one place: the painting's stroke
// call (lays the piece into the scratch texture, answers the dirty
// rectangle), clearing the scratch state, and the layer commits; and the
// stroke's change record, which goes through recordStroke().

#include "platform/gfx/Geometry.h"

#include <functional>
#include <memory>

class WDBrush;
class WDColor;
class WDLayer;
class WDPainting;
class WDPath;
class WDRandom;

// Paints one piece; clear starts a new stroke. The painting keeps the piece
// as its active path.
gfx::Rect paintStrokeOnPainting(WDPainting& painting, const std::shared_ptr<WDPath>& path,
                                WDRandom& randomizer, bool clear);
void clearStrokeScratch(WDPainting& painting);
void cancelStrokeScratch(WDPainting& painting);
// Commits the scratch stroke into the active layer, undoably, as the brush
// kind calls for. Answers whether anything was committed.
bool commitStrokeToActiveLayer(WDPainting& painting, const gfx::Rect& bounds,
                               const std::shared_ptr<WDColor>& color, bool erase);

// A finished stroke for the document's history.
struct RecordedStroke {
    std::shared_ptr<WDPath> path;
    bool erase = false;
    std::shared_ptr<WDLayer> layer;
    std::shared_ptr<WDPainting> painting;
};
using StrokeRecorder = std::function<void(const RecordedStroke&)>;
// The change-record work installs the recorder that wraps the stroke as an
// added-path change; until then strokes are only committed to the layer
// (whose commit is undoable on its own).
void setStrokeRecorder(StrokeRecorder recorder);
void recordStroke(const RecordedStroke& stroke);

// Any other edit of the painting (a selection shape) for the document's
// history; the change-record work installs the recorder.
using ChangeRecorder = std::function<void(const std::shared_ptr<WDPainting>&)>;
void setAnyChangeRecorder(ChangeRecorder recorder);
void recordAnyChange(const std::shared_ptr<WDPainting>& painting);
