// WDCanvas: deciding, touch by touch, whether a touch paints, zooms, drags
// the layer being transformed or is ignored.

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/ApplePencilManager.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"
#include "canvas/WDPenTool.h"
#include "canvas/WDTool.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/Log.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Event.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Used for wrapping angles into [0, 2π) in turnBetween and in the view's turn.
constexpr double kTwoPi = 6.283185307179586;
// scheduleShowInterface and cancelShowInterface share this key, so a new touch cancels a pending
// show. The show fires 0.8 s after the last touch ends.
constexpr const char* kShowInterfaceKey = "showInterface";
constexpr double kShowInterfaceDelay = 0.8;

// The tool comes from the shared active state, not from the painting.
std::shared_ptr<WDTool> activeTool() { return WDActiveState::sharedInstance().activeTool(); }

int32_t activeBrushType() {
    const auto brush = WDActiveState::sharedInstance().brush();
    // 0 stands for no brush, so no brush type check below ever matches it.
    return brush ? brush->brushType() : 0;
}

bool contains(const ui::TouchSet& touches, const ui::Touch* touch) {
    // Touches are matched by the identity of their platform touch object, not by position.
    return std::any_of(touches.begin(), touches.end(),
                       [touch](const auto& t) { return t.get() == touch; });
}

// The angle from u to v in [0, 2π), in float; 0 when either has no length.
float turnBetween(gfx::Point u, gfx::Point v) {
    const float lu = std::sqrt(float(u.x * u.x + u.y * u.y));
    const float lv = std::sqrt(float(v.x * v.x + v.y * v.y));
    // The negated test also returns 0 for NaN lengths.
    if (!(lu > 0) || !(lv > 0)) return 0;
    // The clamp keeps rounding from pushing the cosine past ±1, where acos would give NaN.
    const float cosine = std::clamp(float(u.x * v.x + u.y * v.y) / (lu * lv), -1.0f, 1.0f);
    float theta = std::acos(cosine);
    // The sign of the cross product picks the side. For u = (1, 0) and v = (0, 1) the result is
    // π/2. For v = (0, −1) the cross product is −1, giving 2π − π/2 = 3π/2.
    if (u.x * v.y - v.x * u.y < 0) theta = float(kTwoPi - theta);
    return theta;
}

gfx::Point midpoint(gfx::Point a, gfx::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

} // namespace

gfx::Point WDCanvas::location(const WDTouch& touch) const { return touch.locationInView(this); }

gfx::Point WDCanvas::superviewLocation(const WDTouch& touch) const {
    const auto parent = superview();
    // Controller hit tests get points in the parent's space. With no parent, the canvas's own
    // space is used.
    return touch.locationInView(parent ? parent.get() : this);
}

std::shared_ptr<WDTouch> WDCanvas::recordFor(const ui::Touch* touch) const {
    // A linear search. It returns null for a touch not yet recorded.
    for (const auto& record : allTouches_) {
        if (record->uiTouch().get() == touch) return record;
    }
    return nullptr;
}

void WDCanvas::cancelStroke() {
    // The tool is told of the cancel at the stroke's begin point. Painting and moving flags are
    // then dropped.
    if (auto tool = activeTool()) tool->touchCancel(*this, beginLocation_);
    currentlyPainting_ = false;
    moving_ = 0;
}

void WDCanvas::dropStrokeOfTap() {
    // Only a stroke the tool has actually begun is cancelled.
    if (!paintingTouch_ || !paintingTouch_->hasBegined) return;
    if (auto tool = activeTool()) tool->touchCancel(*this, beginLocation_);
    // Its end then only closes the gesture.
    paintingTouch_->hasBegined = false;
}

void WDCanvas::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    sys::logDebug("canvas touchBegin...");
    const auto controller = controller_.lock();
    // When the controller is gone or not editing, the touch is ignored completely, including by
    // the base view.
    if (!controller || !controller->isEditing()) return;
    canUpdateArea_ = false;
    // If this event's touches for the view are all new, no older touch is still down, so any stale
    // records are dropped.
    if (event.touchesForView(this).size() == touches.size()) {
        allTouches_.clear();
        pencilTouches_.clear();
    }
    touchesDown(touches);
    ui::GLView::touchesBegan(touches, event);
}

void WDCanvas::touchesDown(const ui::TouchSet& touches) {
    const auto controller = controller_.lock();
    auto& pencils = ApplePencilManager::manager();
    if (allTouches_.empty()) {
        // With no tracked touches, every gesture flag and role is reset before the new touches are
        // sorted.
        isZooming_ = currentlyPainting_ = pencilTouch_ = isLayerShow_ = false;
        moving_ = 0;
        paintingTouch_ = zoomingTouchOne_ = zoomingTouchTwo_ = nullptr;
    }
    // Any new touch postpones the delayed interface show.
    cancelShowInterface();

    std::vector<std::shared_ptr<WDTouch>> newRecords;
    for (const auto& touch : touches) {
        auto record = recordFor(touch.get());
        if (!record) {
            record = WDTouch::touch(touch, shared_from_this());
            allTouches_.push_back(record);
            if (record->isPencil()) pencilTouches_.push_back(record);
        }
        newRecords.push_back(record);
    }

    std::vector<std::shared_ptr<WDTouch>> candidates;
    // Once a pencil is down, only pencil records take part. Fingers that are not zooming are
    // deselected. The first pencil contact cancels any finger stroke or zoom.
    if (!pencilTouches_.empty()) {
        pencils.setIsConnected(true);
        pencils.setPencilTouch(true);
        pencils.setPencilTouchMissCount(0);
        candidates = pencilTouches_;
        for (const auto& record : allTouches_) {
            if (!record->isPencil() && !record->zooming) record->selected = false;
        }
        if (!pencilTouch_) {
            isZooming_ = false;
            nixMessageLabel();
            if (currentlyPainting_) cancelStroke();
            paintingTouch_ = nullptr;
        }
        pencilTouch_ = true;
    } else {
        pencilTouch_ = false;
        candidates = allTouches_;
        // In pencil-only mode with a pencil connected, fingers act only as an exact pair, for
        // zooming.
        if (pencils.onlyUsePencil() && pencils.isConnected() && candidates.size() != 2) return;
    }

    if (std::all_of(candidates.begin(), candidates.end(),
                    [](const auto& r) { return r->phase() == ui::TouchPhase::Began; })) {
        isZooming_ = currentlyPainting_ = false;
        moving_ = 0;
        paintingTouch_ = nullptr;
    }
    // Three or more candidates, or a zoom already running, start nothing new.
    if (candidates.size() > 2 || isZooming_) return;
    // A stroke already moved past the slop keeps its touch, and the newcomer is ignored.
    if (currentlyPainting_ && paintingTouch_ && paintingTouch_->isTouchOutOfSlop()) return;

    for (const auto& record : candidates)
        record->selected = true;
    // If any touch from this call is not a candidate, such as a finger while a pencil leads,
    // nothing starts.
    if (std::any_of(newRecords.begin(), newRecords.end(),
                    [](const auto& r) { return !r->selected; })) {
        return;
    }

    canUpdateArea_ = false;
    if (pencilTouch_ && pencilTouches_.front()->phase() == ui::TouchPhase::Began &&
        currentlyPainting_ && paintingTouch_ && !paintingTouch_->isPencil()) {
        cancelStroke();
    }
    if (controller) {
        for (const auto& record : candidates) {
            controller->sliderShouldHideWithPoint(superviewLocation(*record));
            controller->layerShouldHideWithPoint(superviewLocation(*record));
        }
    }
    // touchesMove compares against this count to notice a change between one and two fingers.
    gestureTouchCount_ = int(candidates.size());

    // Dragging the layer being transformed.
    if (painting_ && painting_->touchingTransform()) {
        const int64_t index = painting_->transformLayerIndex();
        // The layer index is bounds-checked before use. The layer's transform is kept as the
        // drag's baseline, and these touches are marked as zooming so they never paint.
        if (index >= 0 && size_t(index) < painting_->layers().size()) {
            layerBeginTransform_ = painting_->layers()[size_t(index)]->transform();
            for (const auto& record : candidates) {
                record->painting = false;
                record->zooming = true;
                if (record == paintingTouch_) paintingTouch_ = nullptr;
            }
            zoomingTouchOne_ = candidates.front();
            if (candidates.size() == 1) {
                beginLocation_ = convertPointToDocument(location(*candidates.front()));
            } else {
                zoomingTouchTwo_ = candidates[1];
                beginLocation1_ = convertPointToDocument(location(*candidates[0]));
                beginLocation2_ = convertPointToDocument(location(*candidates[1]));
                beginLocation_ = midpoint(beginLocation1_, beginLocation2_);
                gestureTouchCount_ = 2;
            }
            return;
        }
    }

    // Two fingers still near where they came down zoom and turn the view.
    if (gestureTouchCount_ == 2) {
        // Either finger already beyond the slop means neither zoom nor paint starts.
        if (candidates[0]->isTouchOutOfSlop() || candidates[1]->isTouchOutOfSlop()) return;
        isZooming_ = true;
        for (const auto& record : candidates) {
            record->painting = false;
            record->zooming = true;
        }
        zoomingTouchOne_ = candidates[0];
        zoomingTouchTwo_ = candidates[1];
        beginLocation1_ = location(*candidates[0]);
        beginLocation2_ = location(*candidates[1]);
        beginLocation_ = midpoint(beginLocation1_, beginLocation2_);
        // The device-space pivot has y flipped (height − y). The same point in document space
        // becomes the user-space pivot.
        view_.deviceSpacePivot = {beginLocation_.x, height() - beginLocation_.y};
        view_.userSpacePivot = convertPointToDocument(beginLocation_);
        lastTouchCount_ = 2;
        correction_ = {};
        previousScale_ = 1;
        beginAngle_ = view_.angle;
        paintingTouch_ = nullptr;
        // A stroke in progress when the zoom starts is cancelled.
        if (currentlyPainting_) cancelStroke();
        return;
    }

    // While a filter runs, touches do not paint.
    if (isZooming_ || (controller && controller->inFiltering())) return;
    isLayerShow_ = controller && controller->isLayersShow();
    const auto& first = candidates.front();
    // A non-fingertip, or a finger while pencil mode holds, is ignored. The miss count goes 0, 1,
    // 2, 3, and the ignored finger after that turns pencil mode off, so the next finger paints.
    if ((pencils.pencilTouch() && !first->isPencil()) || !first->isFingertip()) {
        if (pencils.pencilTouch()) {
            if (pencils.pencilTouchMissCount() > 2) {
                pencils.setPencilTouch(false);
            } else {
                pencils.setPencilTouchMissCount(pencils.pencilTouchMissCount() + 1);
            }
        }
        return;
    }
    first->painting = true;
    const gfx::Point p = convertPointToDocument(guideStrokeStart(location(*first)));
    // The gesture-began notice is posted only when no move has been seen yet.
    if (moving_ == 0) sys::NotificationCenter::defaultCenter().post(WDGestureBegan, nullptr);
    currentlyPainting_ = true;
    moving_ = 0;
    paintingTouch_ = first;
    // While the layers panel shows, the tool is not told yet. The first move begins the stroke at
    // beginedConvertPoint, and a tap without a move closes the panel instead.
    first->hasBegined = !(controller && controller->isLayersShow());
    first->beginedConvertPoint = p;
    if (first->hasBegined) {
        if (auto tool = activeTool()) tool->touchBegan(*this, p);
    }
    beginLocation_ = p;
}

void WDCanvas::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    touchesMove(touches);
    ui::GLView::touchesMoved(touches, event);
}

void WDCanvas::touchesMove(const ui::TouchSet& touches) {
    const auto controller = controller_.lock();
    std::vector<std::shared_ptr<WDTouch>> candidates;
    std::vector<std::shared_ptr<WDTouch>> movers;
    // With a pencil down, the movers are the pencil records that moved. Otherwise the mover is the
    // painting touch, or else the zooming touches that moved.
    if (!pencilTouches_.empty()) {
        pencilTouch_ = true;
        candidates = pencilTouches_;
        for (const auto& record : candidates) {
            if (contains(touches, record->uiTouch().get())) movers.push_back(record);
        }
    } else {
        pencilTouch_ = false;
        for (const auto& record : allTouches_) {
            if (record->selected) candidates.push_back(record);
        }
        if (currentlyPainting_ && paintingTouch_ &&
            contains(touches, paintingTouch_->uiTouch().get())) {
            movers.push_back(paintingTouch_);
        } else {
            for (const auto& record : {zoomingTouchOne_, zoomingTouchTwo_}) {
                if (record && contains(touches, record->uiTouch().get())) movers.push_back(record);
            }
        }
    }
    moving_ = 1;
    canUpdateArea_ = false;

    const bool anyMoved = std::any_of(candidates.begin(), candidates.end(), [&](const auto& r) {
        return contains(touches, r->uiTouch().get());
    });
    // Moves of touches that take no part are ignored. So are moves while more than two fingers are
    // down and no pencil is.
    if (!anyMoved) return;
    if (pencilTouches_.empty() && allTouches_.size() > 2) return;
    if (candidates.size() > 2 || movers.empty()) return;

    const auto& s = candidates.front();
    if (controller) {
        controller->sliderShouldHideWithPoint(superviewLocation(*s));
        controller->layerShouldHideWithPoint(superviewLocation(*s));
        // In interface mode 3, the interface slides away on the first move.
        if (controller->interfaceMode() == 3) controller->hideInterfaceAnim();
    }

    if (painting_ && painting_->touchingTransform()) {
        const int64_t index = painting_->transformLayerIndex();
        // An index outside the layers leaves the layer untouched.
        if (index < 0 || size_t(index) >= painting_->layers().size()) return;
        const auto& layer = painting_->layers()[size_t(index)];
        if (candidates.size() == 1) {
            const gfx::Point m = convertPointToDocument(location(*s));
            // Going from two fingers to one restarts the baseline here, so lifting a finger does
            // not make the layer jump.
            if (gestureTouchCount_ == 2) {
                beginLocation_ = m;
                layerBeginTransform_ = layer->transform();
            }
            beginLocation1_ = m;
            const auto inverse = layerBeginTransform_.inverted();
            if (inverse) {
                // The move is measured through the inverse of the baseline, in the layer's own
                // units. With a baseline scale of 2, a 10-point move gives a difference of 5.
                const gfx::Point a = inverse->apply(m), b = inverse->apply(beginLocation_);
                layer->setTransform(layerBeginTransform_.translated(a.x - b.x, a.y - b.y));
            }
            gestureTouchCount_ = 1;
        } else {
            const gfx::Point p1 = convertPointToDocument(location(*candidates[0]));
            const gfx::Point p2 = convertPointToDocument(location(*candidates[1]));
            const gfx::Point g = midpoint(p1, p2);
            if (gestureTouchCount_ == 1) {
                beginLocation_ = g;
                layerBeginTransform_ = layer->transform();
                beginLocation1_ = p1;
                beginLocation2_ = p2;
            }
            const gfx::Point u = beginLocation2_ - beginLocation1_;
            const gfx::Point v = p2 - p1;
            const float theta = turnBetween(u, v);
            const double uu = u.x * u.x + u.y * u.y;
            // The scale factor is the current spread over the spread at the start: fingers 100
            // apart moving to 150 give 1.5. A zero starting spread gives 1.
            const double factor = uu > 0 ? std::sqrt((v.x * v.x + v.y * v.y) / uu) : 1.0;
            const auto inverse = layerBeginTransform_.inverted();
            if (inverse) {
                const gfx::Point q = inverse->apply(beginLocation_);
                const gfx::Point gi = inverse->apply(g);
                // The layer follows the midpoint's shift in its own units, then turns by theta and
                // scales by the factor about q, the starting midpoint in those units.
                layer->setTransform(layerBeginTransform_.translated(gi.x - q.x, gi.y - q.y)
                                        .translated(q.x, q.y)
                                        .rotated(theta)
                                        .scaled(factor, factor)
                                        .translated(-q.x, -q.y));
            }
            gestureTouchCount_ = 2;
        }
        return;
    }

    if (candidates.size() == 2 && isZooming_ && zoomingTouchOne_ && zoomingTouchTwo_) {
        const gfx::Point a = location(*zoomingTouchOne_), b = location(*zoomingTouchTwo_);
        const gfx::Point u = beginLocation2_ - beginLocation1_;
        const gfx::Point v = b - a;
        const float theta = turnBetween(u, v);
        const float beginLength = float(u.length());
        const float ratio = float(v.length()) / beginLength;
        // The midpoint is taken in device coordinates, with y flipped to match the pivot.
        const gfx::Point g{(a.x + b.x) / 2, ((height() - a.y) + (height() - b.y)) / 2};
        // When the last count differs from 2, the offset between the pivot and the fingers'
        // midpoint is kept, so the view does not jump to the fingers.
        if (lastTouchCount_ != 2) {
            correction_ = view_.deviceSpacePivot - g;
            lastTouchCount_ = 2;
        }
        double w = beginAngle_ - theta;
        if (w < 0) w += kTwoPi;
        // The turn is the starting angle minus the fingers' turn, wrapped into [0, 2π). Values
        // under 0.05 snap to 0. For example, a starting angle of 0.5 and a theta of 0.47 give
        // 0.03, so the angle becomes 0.
        view_.angle = std::fmod(w, kTwoPi) < 0.05 ? 0.0f : float(w);
        view_.deviceSpacePivot = g + correction_;
        // Fingers that met give no scale, so the transform never turns NaN.
        if (beginLength > 0 && std::isfinite(ratio) && ratio > 0) {
            // Scaling is incremental: ratios of 1.2 and then 1.5 apply scaleBy(1.25) on the second
            // move.
            scaleBy(ratio / previousScale_);
            previousScale_ = ratio;
        } else {
            rebuildViewTransformAndRedraw(true);
        }
        // The two-finger double tap stays off during a pinch. touchesUp turns it back on.
        if (auto recogniser = twoFingerDoubleTap_.lock()) recogniser->setEnabled(false);
        return;
    }

    if (candidates.size() == 1 && !isZooming_ && currentlyPainting_ &&
        !(controller && controller->inFiltering())) {
        auto& pencils = ApplePencilManager::manager();
        // Only the painting touch paints, and only when it is a fingertip and not a finger while
        // pencil mode holds.
        if (s != paintingTouch_ || (pencils.pencilTouch() && !s->isPencil()) || !s->isFingertip()) {
            return;
        }
        const gfx::Point p = convertPointToDocument(guideStrokePoint(location(*s), false));
        const auto tool = activeTool();
        // A stroke held back while the layers panel showed begins now, at its stored down point.
        if (!s->hasBegined) {
            s->hasBegined = true;
            if (tool) tool->touchBegan(*this, s->beginedConvertPoint);
        }
        if (tool) tool->touchMoved(*this, p);
        if (controller) controller->setCanClear(true);
        currentlyPainting_ = true;
    }
}

void WDCanvas::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    touchesUpEvent(touches, event, false);
    // Once the last touch has lifted, the interface is shown after the delay. Cutter-type brush
    // 2040, a layer transform and filtering all keep it hidden.
    if (allTouches_.empty()) {
        const auto controller = controller_.lock();
        const bool transforming = painting_ && painting_->touchingTransform();
        if (activeBrushType() != 2040 && !transforming &&
            !(controller && controller->inFiltering())) {
            scheduleShowInterface(true);
        }
    }
    ui::GLView::touchesEnded(touches, event);
}

void WDCanvas::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
    touchesUpEvent(touches, event, true);
    // A cancel skips the transform and filter checks and shows the interface even if it is already
    // shown.
    if (allTouches_.empty() && activeBrushType() != 2040) scheduleShowInterface(false);
    ui::GLView::touchesCancelled(touches, event);
}

void WDCanvas::touchesUpEvent(const ui::TouchSet& touches, const ui::Event& event, bool cancelled) {
    // The tool is told first, while the records still exist. Tracking is cleaned up afterwards.
    touchesUp(touches, cancelled);
    const auto forView = event.touchesForView(this);
    const bool allEnded = std::all_of(forView.begin(), forView.end(),
                                      [&](const auto& t) { return contains(touches, t.get()); });
    auto clearAll = [this] {
        isZooming_ = currentlyPainting_ = pencilTouch_ = false;
        paintingTouch_ = zoomingTouchOne_ = zoomingTouchTwo_ = nullptr;
        canUpdateArea_ = true;
    };
    // When this event ends every touch on the view, all tracking resets at once.
    if (allEnded) {
        sys::logDebug("-----touch clear");
        clearAll();
        moving_ = 0;
        isLayerShow_ = false;
        allTouches_.clear();
        pencilTouches_.clear();
        return;
    }
    for (const auto& touch : touches) {
        auto record = recordFor(touch.get());
        if (!record) continue;
        // Only the ended touches lose their records and roles. The touches still down keep theirs.
        record->selected = false;
        std::erase(allTouches_, record);
        std::erase(pencilTouches_, record);
        if (record->isPencil()) sys::logDebug("------pencil touch up.");
        if (record == paintingTouch_) {
            sys::logDebug("------painting touch up.");
            paintingTouch_ = nullptr;
        }
        if (record == zoomingTouchOne_) zoomingTouchOne_ = nullptr;
        if (record == zoomingTouchTwo_) zoomingTouchTwo_ = nullptr;
    }
    // When the last pencil lifts, its stroke state goes. Zooming carries on only if both zoom
    // touches are still down.
    if (pencilTouches_.empty() && pencilTouch_) {
        paintingTouch_ = nullptr;
        currentlyPainting_ = false;
        isZooming_ = zoomingTouchOne_ && zoomingTouchTwo_;
        canUpdateArea_ = true;
        pencilTouch_ = false;
    }
    if (allTouches_.empty()) clearAll();
}

void WDCanvas::touchesUp(const ui::TouchSet& touches, bool cancelled) {
    const auto controller = controller_.lock();
    if (touches.empty()) return;
    // A message label is dropped when a zoom ends.
    if (isZooming_) nixMessageLabel();
    if (auto recogniser = twoFingerDoubleTap_.lock()) recogniser->setEnabled(true);

    // With the layers panel open, a tap that stays within the slop just closes the panel. The tool
    // is not told.
    if (controller && controller->isLayersShow() && paintingTouch_ &&
        !paintingTouch_->isTouchOutOfSlop()) {
        controller->setIsLayersShow(false);
        return;
    }

    std::vector<std::shared_ptr<WDTouch>> ended;
    // Only touches that were tracked candidates count as ended. In pencil mode these are pencil
    // records; otherwise they are selected records.
    for (const auto& record : pencilTouch_ ? pencilTouches_ : allTouches_) {
        if (!pencilTouch_ && !record->selected) continue;
        if (contains(touches, record->uiTouch().get())) ended.push_back(record);
    }
    if (ended.empty()) return;
    // A layer transform drag ends without touching the tool.
    if (painting_ && painting_->touchingTransform()) return;

    if (controller && controller->inFiltering()) {
        // While filtering, a zoom's end keeps the current scale as the starting point for the next
        // one.
        if (isZooming_) previousScale_ = currentScale_;
        currentlyPainting_ = false;
        moving_ = 0;
        return;
    }
    const int32_t brushType = activeBrushType();
    // A zoom that ends with brush types other than 2040 and 2021 shows the interface again, unless
    // it was hidden before, and turns flatten mode off.
    if (isZooming_ && brushType != 2040 && brushType != 2021) {
        if (controller && !interfaceWasHidden_) controller->showInterface();
        if (painting_) painting_->setFlattenMode(false);
        if (!currentlyPainting_) moving_ = 0;
        return;
    }
    // Only the end of the painting touch finishes a stroke.
    if (!paintingTouch_ || std::find(ended.begin(), ended.end(), paintingTouch_) == ended.end()) {
        return;
    }

    // The end point goes through the guide with its final flag set before the guide is closed.
    const gfx::Point p = convertPointToDocument(guideStrokePoint(location(*ended.front()), true));
    guideStrokeEnded();
    const auto tool = activeTool();
    if (paintingTouch_->hasBegined) {
        const bool outOfSlop = paintingTouch_->isTouchOutOfSlop();
        // The stroke ends normally unless the layers panel showed at touch-down and the touch
        // stayed within the slop. In that case the panel closes and the stroke is cancelled.
        if (!isLayerShow_ || outOfSlop) {
            if (tool) {
                const bool pen = std::dynamic_pointer_cast<WDPenTool>(tool) != nullptr;
                const bool penCancelled = pen && cancelled;
                // Outside the pen tool (which takes the long press itself), a
                // press held until the long press took it over picks a
                // colour: what the stroke laid so far is dropped, unrecorded.
                if (penCancelled || (!pen && longPressTookTouch())) {
                    tool->touchCancel(*this, p);
                } else {
                    tool->touchEnd(*this, p);
                }
            }
            if (controller) controller->setCanClear(true);
        } else {
            if (controller) controller->setIsLayersShow(false);
            isLayerShow_ = false;
            if (tool) tool->touchCancel(*this, p);
        }
    } else if (controller && controller->isLayersShow()) {
        controller->setIsLayersShow(false);
    }
    // The end of a dip or smear stroke picks up nothing once more: the dip
    // brush's carried colour fades.
    if (painting_ && (brushType == 50 || brushType == 51))
        painting_->oilConfigureColorBrush(*WDColor::colorWithWhite(0, 0));
    if (controller) controller->checkUndoManager();
    sys::NotificationCenter::defaultCenter().post(WDGestureEnded, nullptr);
    currentlyPainting_ = false;
    moving_ = 0;
    // Colour bits gathered during the stroke are cleared on both the canvas and the stored active
    // layer.
    layerColorBits_.reset();
    if (painting_ && painting_->storeActiveLayer()) painting_->storeActiveLayer()->clearColorBits();
    if (controller) controller->checkMemory();
    isLayerShow_ = false;
}

void WDCanvas::scheduleShowInterface(bool checkShown) {
    const auto controller = controller_.lock();
    if (!controller) return;
    // The start time is stamped even when the interface is already shown and no show is scheduled.
    showStartDate_ = sys::RunLoop::main().now();
    if (checkShown && controller->isInterfaceShow()) return;
    showInterfacePending_ = true;
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    // The show fires 0.8 s later unless a new touch cancels it. It holds the canvas weakly.
    sys::RunLoop::main().performAfterDelay(this, kShowInterfaceKey, kShowInterfaceDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showInterfacePending_ = false;
        if (auto c = self->controller_.lock()) c->showInterfaceAnim(false);
    });
}

void WDCanvas::cancelShowInterface() {
    sys::RunLoop::main().cancelPerform(this, kShowInterfaceKey);
    showInterfacePending_ = false;
}

bool WDCanvas::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (gesturesDisabled_) return false;
    const auto controller = controller_.lock();
    // Outside editing, every recogniser except long press may begin.
    if (controller && controller->isEditing()) return true;
    return dynamic_cast<ui::LongPressGestureRecognizer*>(&recognizer) == nullptr;
}

void WDCanvas::oneFingerDoubleTap(ui::GestureRecognizer& recognizer) {
    if (auto tool = activeTool()) {
        // The tap's point is passed to the tool in document coordinates.
        tool->doubleTap(*this, convertPointToDocument(recognizer.locationInView(this)));
    }
}

void WDCanvas::twoFingerDoubleTap(ui::GestureRecognizer& recognizer) {
    // From the fitted view, a two-finger double tap zooms 3× about the tap point (device y
    // flipped). From any other view, it fits the document again.
    if (isScaledToFit()) {
        const gfx::Point v = recognizer.locationInView(this);
        view_.userSpacePivot = convertPointToDocument(v);
        view_.deviceSpacePivot = {v.x, height() - v.y};
        scaleByAutoHideAnimate(3, true, true);
    } else {
        scaleDocumentToFit(true);
    }
}
