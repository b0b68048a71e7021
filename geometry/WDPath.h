#pragma once

// One Bezier path: an ordered list of nodes with a closed flag. The same
// class is the geometry of every brush stroke and of every subpath of a pen
// path, and it carries the painting state of its stroke.
//
// WDPath.cpp holds the model and its stored form, WDPathOutline.cpp the
// outline, bounds and flattening, WDPathFitting.cpp curve fitting and
// closing.

#include "base/WD3DPoint.h"
#include "document/WDCoding.h"
#include "geometry/WDAbstractPath.h"
#include "geometry/WDNodeList.h"
#include "platform/gfx/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WDBrush;
class WDColor;
class WDPickResult;
class WDPathFragment;
class WDRandom;
class WDShader;

// The stamp windows the stroke renderer keeps on a stroke piece. A key point
// that is also a smoothed point is the same object in both lists.
using WDStrokePoints = std::vector<std::shared_ptr<gfx::Point>>;
using WDStrokeNumbers = std::vector<float>;
using WDPickResultList = std::vector<std::shared_ptr<WDPickResult>>;

class WDPath : public WDAbstractPath, public WDCoding {
public:
    // A new identifier and an empty node list.
    WDPath();

    // The next value of the process-wide identifier counter (0 first).
    static int64_t uniqueIdendify();

    static std::shared_ptr<WDPath> create();
    static std::shared_ptr<WDPath> pathWithNode(std::shared_ptr<WDBezierNode> node);
    // The given identifier; the counter does not move.
    static std::shared_ptr<WDPath> pathWithUuid(int64_t uuid);
    // The list object itself becomes the node list.
    static std::shared_ptr<WDPath> pathWithNodes(std::shared_ptr<WDNodeList> nodes);
    // Four corners of pressure 1 from (minX, minY) round to (minX, maxY), closed.
    static std::shared_ptr<WDPath> pathWithRect(const gfx::Rect& rect);
    static std::shared_ptr<WDPath> pathWithOvalInRect(const gfx::Rect& rect);
    // Two corners of pressure 1, open.
    static std::shared_ptr<WDPath> pathWithStart(gfx::Point start, gfx::Point end);
    static std::shared_ptr<WDPath> pathWithCGPath(const gfx::Path& path);

    // --- Copies -----------------------------------------------------------

    // Same class and identifier, copies of the nodes, closed, transform and
    // goForward; no stroke state, selection or owner; scale 1.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    [[nodiscard]] std::shared_ptr<WDPath> copyPath() const;
    // A copy that also keeps `selected`.
    [[nodiscard]] std::shared_ptr<WDPath> reuseCopy() const;
    // Copies of the selected nodes only (everything when none is selected).
    [[nodiscard]] std::shared_ptr<WDPath> selectedCopy();
    // Anchor-only nodes at each anchor.
    [[nodiscard]] std::shared_ptr<WDPath> flatPath();
    [[nodiscard]] bool isEqualToPath(const sys::Object& other);

    // --- Nodes -------------------------------------------------------------

    // The node list; a frozen list is read back first. Never null: a path
    // without a list reads as empty.
    [[nodiscard]] std::shared_ptr<WDNodeList> nodes();
    // Nothing when equal node by node to the current list; otherwise the
    // list object itself is adopted and the outline dropped.
    void setNodes(std::shared_ptr<WDNodeList> nodes);
    [[nodiscard]] bool hasNodes() override;
    [[nodiscard]] std::shared_ptr<WDBezierNode> firstNode();
    // Node 0 when closed.
    [[nodiscard]] std::shared_ptr<WDBezierNode> lastNode();
    // The index is taken modulo the count.
    [[nodiscard]] std::shared_ptr<WDBezierNode> nodeAtIndex(int64_t index);
    // Cyclic neighbours of a node found by value equality.
    [[nodiscard]] std::shared_ptr<WDBezierNode> preNodeOfNode(const WDBezierNode& node);
    [[nodiscard]] std::shared_ptr<WDBezierNode> nextNodeOfNode(const WDBezierNode& node);
    // New list of transformed copies, each keeping its source's selection.
    [[nodiscard]] std::shared_ptr<WDNodeList> nodesByTransform(const gfx::AffineTransform& t,
                                                               bool onlySelected);
    void transform(const gfx::AffineTransform& t) override;

    [[nodiscard]] bool closed() const { return closed_; }
    // The flag, but never for fewer than two nodes.
    [[nodiscard]] bool isClosed();
    // Closing merges a last node that lies on the first one into it.
    void setClosed(bool closed);
    // Stores the flag (closing clears goForward); nodes and outline untouched.
    void setClosedQuiet(bool closed);
    // Drops the cached outline and marks the bounds dirty.
    void invalidatePath();

    void setSelected(bool selected) override;
    [[nodiscard]] int64_t uuid() const { return uuid_; }
    [[nodiscard]] bool goForward() const { return goForward_; }
    void setGoForward(bool goForward) { goForward_ = goForward; }
    [[nodiscard]] bool longPress() const { return longPress_; }
    void setLongPress(bool longPress) { longPress_ = longPress; }
    [[nodiscard]] bool touched() const { return touched_; }
    void setTouched(bool touched) { touched_ = touched; }
    [[nodiscard]] bool displayClosed() const { return displayClosed_; }
    void setDisplayClosed(bool displayClosed) { displayClosed_ = displayClosed; }
    // Stored and coded; no path operation applies it.
    [[nodiscard]] const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& t) { transform_ = t; }
    [[nodiscard]] const WDPickResultList& pickEdges() const { return pickEdges_; }
    void setPickEdges(WDPickResultList picks) { pickEdges_ = std::move(picks); }
    [[nodiscard]] const WDPickResultList& pickNodes() const { return pickNodes_; }
    void setPickNodes(WDPickResultList picks) { pickNodes_ = std::move(picks); }
    [[nodiscard]] const std::optional<std::string>& cachedFilename() const {
        return cachedFilename_;
    }

    // --- Editing ------------------------------------------------------------
    //
    // An operation with an `undoable` flag registers its inverse with the
    // painting's pen undo manager only when the flag is set and there is
    // one. Nodes are found by value: removeNode removes every equal node,
    // and an index lookup finds the first equal one.

    void addNode(std::shared_ptr<WDBezierNode> node);
    void addNodeUndoable(std::shared_ptr<WDBezierNode> node, bool undoable);
    // An index outside 0 … count is logged and ignored.
    void addNodeAtIndex(std::shared_ptr<WDBezierNode> node, int64_t index);
    void addNodeAtIndexUndoable(std::shared_ptr<WDBezierNode> node, int64_t index, bool undoable);
    void addNodes(const WDNodeList& nodes);
    void addNodesUndoable(const WDNodeList& nodes, bool undoable);
    void addNodesAtIndex(const WDNodeList& nodes, int64_t index);
    void addNodesAtIndexUndoable(const WDNodeList& nodes, int64_t index, bool undoable);
    void removeNode(const WDBezierNode& node);
    void removeNodeUndoable(const std::shared_ptr<WDBezierNode>& node, bool undoable);
    void removeNodes(const WDNodeList& nodes);
    // The nodes go back as one run at the first one's index on undo.
    void removeNodesUndoable(const WDNodeList& nodes, bool undoable);
    void removeLastNode();
    void removeLastNodeWithUndoable(bool undoable);
    // Nothing for an empty path.
    void replaceFirstNodeWithNode(std::shared_ptr<WDBezierNode> node);
    void replaceLastNodeWithNode(std::shared_ptr<WDBezierNode> node);
    // The index of the first node equal to the given one.
    [[nodiscard]] std::optional<size_t> indexOfNode(const WDBezierNode& node);

    // Opens a closed path after the node at the index, which comes last.
    void uncloseAtIndex(int64_t index, bool undoable);
    void uncloseAtNode(const std::shared_ptr<WDBezierNode>& node, bool undoable);

    // Reverses the list and swaps every node's handles in place.
    void reverseNodes();
    // The same through a fragment, undoable.
    void reverseNodes(bool undoable);
    // Flipped copies in reverse order (the list itself below two nodes).
    [[nodiscard]] std::shared_ptr<WDNodeList> reversedNodes();
    // Rotate the list so that the node is last, or first.
    void reorderToLastNode(const std::shared_ptr<WDBezierNode>& node, bool undoable);
    void reorderToFirstNode(const std::shared_ptr<WDBezierNode>& node, bool undoable);

    // The pen tool's disconnect and scissors. Each answers the path that
    // now holds the part after the break, the path itself when nothing
    // breaks, or none when nothing can be cut.
    std::shared_ptr<WDPath> disconnectAtNode(const std::shared_ptr<WDBezierNode>& node,
                                             bool undoable);
    std::shared_ptr<WDPath> disconnectWithPoint(gfx::Point point, float viewScale,
                                                uint32_t snapFlags, bool undoable);
    std::shared_ptr<WDPath> cutAtPoint(gfx::Point point, float viewScale, uint32_t snapFlags,
                                       bool undoable);

    // All nodes, or only the selected ones when some are selected.
    void moveWithVector(gfx::Point delta, bool onlySelected) override;
    void moveWithVectorOnlySelectedUndoable(gfx::Point delta, bool onlySelected, bool undoable);
    void transformOnlySelected(const gfx::AffineTransform& t, bool onlySelected) override;
    void transformOnlySelectedUndoable(const gfx::AffineTransform& t, bool onlySelected,
                                       bool undoable);
    // Anchor pressures from `from` in n equal steps towards `to`.
    void setPressFrom(float from, float to);

    void selectAllNodes();
    void deselectAllNodes();
    [[nodiscard]] WDNodeList selectedNodes();
    [[nodiscard]] bool hasAnyNodesSelected();
    // YES for an empty path.
    [[nodiscard]] bool hasAllNodesSelected();
    // The unselected nodes; on a closed path starting after the last
    // selected node.
    [[nodiscard]] WDNodeList unselectNodes();
    // Copies of the selected nodes as a new path; none when none is selected.
    [[nodiscard]] std::shared_ptr<WDPath> selectedPath();

    // --- Hit testing --------------------------------------------------------------

    // The anchor, handle of a selected node, edge or fill under the point,
    // within 35 screen points at the zoom.
    [[nodiscard]] std::shared_ptr<WDPickResult> hitResultForPoint(gfx::Point point, float viewScale,
                                                                  uint32_t snapFlags) override;
    // The first anchor, else the first edge, near enough to snap to.
    [[nodiscard]] std::shared_ptr<WDPickResult> snappedPoint(gfx::Point point, float viewScale,
                                                             uint32_t snapFlags) override;
    // pickEdges holds just this result (none empties it).
    void pick(const std::shared_ptr<WDPickResult>& result);
    // Removes an entry of the same type and position, else appends it.
    void longPick(const std::shared_ptr<WDPickResult>& result);

    // --- Drawing ------------------------------------------------------------------

    // Display modes: 0 the outline only; 1 the editing path (handles of
    // selected nodes, squares of the others); 2 a selected path (a filled
    // mark at every node). The transform maps document to context
    // coordinates; marks keep their size in context units.
    void drawInContext(gfx::Context& context, const gfx::Color& color, bool fill,
                       const gfx::AffineTransform& transform, int32_t displayMode);
    // The white fill as RGBA bytes (premultiplied, first row the largest y);
    // none for a path that is not closed, or a size that is not finite,
    // below one pixel or over 16384.
    [[nodiscard]] std::optional<sys::Data>
    fillingImageWithSize(gfx::Size size, const gfx::AffineTransform& transform);

    // --- Fragments -------------------------------------------------------------

    // {"selected", "uuid", "nodes" (copies), "closed", "goForward"}.
    [[nodiscard]] sys::Dictionary fragmentData() override;
    // The same around the given nodes themselves.
    [[nodiscard]] sys::Dictionary fragmentDataWithNodes(const WDNodeList& nodes);
    [[nodiscard]] std::shared_ptr<WDPathFragment> fragmentWithNodes(const WDNodeList& nodes);
    // Installs copies of the snapshot's nodes, so that a snapshot applied
    // twice gives the same geometry.
    void setWithFragmentData(const sys::Dictionary* data) override;
    // Identifier, closed flag and nodes; not "selected" or "goForward".
    [[nodiscard]] bool isEqualToFragmentData(const sys::Dictionary* data) override;
    void setFragmentQuiet(const std::shared_ptr<WDPathFragment>& fragment) override;
    bool setFragment(const std::shared_ptr<WDPathFragment>& fragment, bool undoable) override;

    // --- Frozen node lists ---------------------------------------------------
    //
    // A path that leaves its pen path under undo moves its node list to a
    // compressed file in the private temporary folder; the next access to
    // the nodes reads it back and deletes the file.

    // Copies the nodes now, writes them in the background, and drops the
    // list once the file is complete, unless the path holds another list by
    // then. A failed write keeps the nodes. Nothing for an empty path.
    void freezen() override;
    // Reads a frozen list back; a file that does not decompress stays for a
    // later attempt, any other unreadable file leaves the path empty.
    void loadFromCache() override;
    // The next frozen-node file path, "pth_N.pth".
    [[nodiscard]] static std::string uniqueFilename();
    // Blocks until every started freeze has written its file (the step that
    // drops the list runs later on the main queue).
    static void waitForFrozenWrites();
    // Writes {"closed", "nodes"} to a new file and takes both back from it.
    void encodeForPenPath();
    // Older flat encodings, nine numbers a node (in, anchor, out as x, y,
    // pressure). A: floats, the anchor and out point relative to the in
    // point when `relative`. B: integers in hundredths (x, y) and
    // thousandths (pressure). Raise "Error in JSON data" for a length not
    // divisible by nine or a value that is not a finite number.
    [[nodiscard]] static std::shared_ptr<WDNodeList> decodeLegacyNodesA(const sys::Array& numbers,
                                                                        bool relative);
    [[nodiscard]] static std::shared_ptr<WDNodeList> decodeLegacyNodesB(const sys::Array& numbers);

    // --- Outline and measures ---------------------------------------------

    // None for fewer than two nodes; cached until invalidatePath.
    [[nodiscard]] std::shared_ptr<const gfx::Path> pathRef() override;
    // Always closed, never cached.
    [[nodiscard]] std::optional<gfx::Path> closedPathRef();
    // The curves themselves (not their handles).
    [[nodiscard]] gfx::Rect bounds() override;
    [[nodiscard]] gfx::Rect controlBounds() override;
    [[nodiscard]] gfx::Rect selectedControlBounds() override;
    [[nodiscard]] gfx::Rect selectedBounds() override;
    [[nodiscard]] gfx::Point center() override;
    [[nodiscard]] gfx::Point selectedCenter() override;
    [[nodiscard]] bool isAllCorners();
    [[nodiscard]] bool isAllSelectedCorners();
    // The polyline the stamps are laid along; its points are the nodes' own
    // anchor objects where the polyline passes an anchor.
    [[nodiscard]] std::vector<std::shared_ptr<WD3DPoint>> flattenedPoints();
    [[nodiscard]] WDNodeList nodesInRect(const gfx::Rect& rect);

    // --- Rebuilding from the geometry -----------------------------------------

    // Doubles the nodes by halving every segment; the curve stays the same.
    // Nothing for a path without a segment.
    void addAnchors();
    // Anchor-only nodes at the points of flattenedPoints.
    void flatten();

    // --- Fitting, closing and measuring ------------------------------------

    // Replaces the nodes by a curve fit of their anchors; closes the path
    // when it was closed or, with a positive coefficient, when its ends lie
    // closer than the coefficient × its smaller bounds side.
    void fittingFlatWithError(double error, double closedCoeff);
    // Refits an open path and closes it with a smooth join.
    void forceClosedWithSmooth();
    // Looks like a closed shape drawn open.
    [[nodiscard]] bool isSuitableToClose();
    [[nodiscard]] gfx::Point startSlope();
    [[nodiscard]] gfx::Point endSlope();
    [[nodiscard]] double length();
    [[nodiscard]] gfx::Point pointAtT(float t);
    // The anchors' bounding box inset by dx and dy; the path needs a node.
    [[nodiscard]] gfx::Rect getBoundInset(double dx, double dy);

    // --- Stroke state ------------------------------------------------------

    // The stroke's brush; an identifier read from a file is resolved on
    // first use when no brush could be found while reading.
    [[nodiscard]] std::shared_ptr<WDBrush> brush() const;
    void setBrush(std::shared_ptr<WDBrush> brush);
    // The identifier read from a file, kept while the brush is unresolved.
    [[nodiscard]] const std::optional<std::string>& brushID() const { return brushID_; }
    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    void setColor(std::shared_ptr<WDColor> color) { color_ = std::move(color); }
    [[nodiscard]] float scale() const { return scale_; }
    // Scales the nodes about the origin by scale / current scale, then
    // stores it. A scale of 0 or one that is not finite is refused.
    void setScale(float scale);

    [[nodiscard]] bool limitBrushSize() const { return limitBrushSize_; }
    void setLimitBrushSize(bool limit) { limitBrushSize_ = limit; }
    [[nodiscard]] float remainder() const { return remainder_; }
    void setRemainder(float remainder) { remainder_ = remainder; }
    // 0 painting, 1 erasing.
    [[nodiscard]] int32_t action() const { return action_; }
    void setAction(int32_t action) { action_ = action; }
    [[nodiscard]] bool starting() const { return starting_; }
    void setStarting(bool starting) { starting_ = starting; }
    [[nodiscard]] bool ending() const { return ending_; }
    void setEnding(bool ending) { ending_ = ending; }
    [[nodiscard]] float weight0() const { return weight0_; }
    void setWeight0(float weight) { weight0_ = weight; }
    [[nodiscard]] float alpha0() const { return alpha0_; }
    void setAlpha0(float alpha) { alpha0_ = alpha; }
    [[nodiscard]] float startAngle() const { return startAngle_; }
    void setStartAngle(float angle) { startAngle_ = angle; }
    [[nodiscard]] float endAngle() const { return endAngle_; }
    void setEndAngle(float angle) { endAngle_ = angle; }
    [[nodiscard]] float avrSpeed() const { return avrSpeed_; }
    void setAvrSpeed(float speed) { avrSpeed_ = speed; }
    [[nodiscard]] int64_t speedCnt() const { return speedCnt_; }
    void setSpeedCnt(int64_t count) { speedCnt_ = count; }
    [[nodiscard]] float pathLength() const { return pathLength_; }
    void setPathLength(float length) { pathLength_ = length; }
    [[nodiscard]] float pathDistance() const { return pathDistance_; }
    void setPathDistance(float distance) { pathDistance_ = distance; }
    [[nodiscard]] float endPressure() const { return endPressure_; }
    void setEndPressure(float pressure) { endPressure_ = pressure; }
    [[nodiscard]] float kstep() const { return kstep_; }
    void setKstep(float step) { kstep_ = step; }
    [[nodiscard]] float sstep() const { return sstep_; }
    void setSstep(float step) { sstep_ = step; }

    // Key stamps: positions with index-parallel sizes, angles and alphas.
    [[nodiscard]] const std::shared_ptr<WDStrokePoints>& kpoints() const { return kpoints_; }
    void setKpoints(std::shared_ptr<WDStrokePoints> points) { kpoints_ = std::move(points); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& ksizes() const { return ksizes_; }
    void setKsizes(std::shared_ptr<WDStrokeNumbers> values) { ksizes_ = std::move(values); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& kangles() const { return kangles_; }
    void setKangles(std::shared_ptr<WDStrokeNumbers> values) { kangles_ = std::move(values); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& kalphas() const { return kalphas_; }
    void setKalphas(std::shared_ptr<WDStrokeNumbers> values) { kalphas_ = std::move(values); }
    // Smoothed stamps: positions with index-parallel sizes, angles, alphas
    // and pressures.
    [[nodiscard]] const std::shared_ptr<WDStrokePoints>& smoothPoints() const {
        return smoothPoints_;
    }
    void setSmoothPoints(std::shared_ptr<WDStrokePoints> points) {
        smoothPoints_ = std::move(points);
    }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& smoothSizes() const {
        return smoothSizes_;
    }
    void setSmoothSizes(std::shared_ptr<WDStrokeNumbers> values) {
        smoothSizes_ = std::move(values);
    }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& smoothAngles() const {
        return smoothAngles_;
    }
    void setSmoothAngles(std::shared_ptr<WDStrokeNumbers> values) {
        smoothAngles_ = std::move(values);
    }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& smoothAlphas() const {
        return smoothAlphas_;
    }
    void setSmoothAlphas(std::shared_ptr<WDStrokeNumbers> values) {
        smoothAlphas_ = std::move(values);
    }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& smoothPressures() const {
        return smoothPressures_;
    }
    void setSmoothPressures(std::shared_ptr<WDStrokeNumbers> values) {
        smoothPressures_ = std::move(values);
    }

    // --- Laying and drawing stamps (defined in engine/) -----------------------
    //
    // A lay walks the flattened polyline at the brush's spacing and appends
    // stamps (centre, side, rotation, opacity) to the stamp lists; only the
    // draw operations touch GL, drawing into whatever target and program the
    // stroke renderer has prepared. Rectangles are in document pixels.

    // A new random source seeded with the brush generator's seed.
    [[nodiscard]] std::shared_ptr<WDRandom> newRandomizer() const;
    // Lays the piece (tap stamps for a one-node tap-stamp brush) and draws it.
    gfx::Rect paint(WDRandom& randomizer);
    // The second, wet pass over the polyline the dry pass left on the brush.
    gfx::Rect wetPaint(WDRandom& randomizer);
    // As wetPaint from a zero dry remainder; keeps the brush's polyline
    // unless clear is set.
    gfx::Rect wetPaintClear(WDRandom& randomizer, bool clear);
    // Lays the tap stamps of the last node; draws nothing.
    void paintStamp(WDRandom& randomizer);
    // The dry, standard and wet lays of one run, appending to the stamps.
    void paintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer);
    void noisePaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer);
    void wetPaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer);
    // Draws the stamps as one strip (the dip brush stamp by stamp, each after
    // a "qvOilPointNotice"); the zero rectangle when there are none.
    gfx::Rect drawData();
    // The bristle smear's strip, with each stamp's centre per vertex.
    gfx::Rect drawScrapData();
    // drawData again over the stamps of the last lay.
    gfx::Rect paintAgain();

    // The grain pencil: an ending piece tapers; every stamp is drawn with its
    // own "msize", "pos" and "angle".
    gfx::Rect paintGrainPencil(WDRandom& randomizer, const WDShader& shader, gfx::Size paintSize);
    void endPaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer, float dist,
                           const WD3DPoint& lastPoint);
    gfx::Rect drawGrainPencilDataWithShader(const WDShader& shader, gfx::Size size);
    // Lays the piece with the dry lay and copies the stamps out; draws
    // nothing. A one-node path yields its anchor and no values.
    void getPathInfo(WDRandom& randomizer, std::vector<gfx::Point>& outPoints,
                     WDStrokeNumbers& outSizes, WDStrokeNumbers& outAlphas,
                     WDStrokeNumbers& outAngles);

    // Key and smooth buffers: skflatten fills both once (a stamp every pixel,
    // keys at the brush's spacing), kflatten refills the key buffer, mflatten
    // is kflatten guarded like skflatten.
    void skflatten(WDRandom& randomizer);
    void kflatten(WDRandom& randomizer);
    void mflatten(WDRandom& randomizer);
    void kpaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer);
    void klpaintFromPoint(const WD3DPoint& a, const WD3DPoint& b, WDRandom& randomizer);
    // Draws the first n key (smooth) stamps and removes them.
    gfx::Rect kPaint(int32_t n);
    gfx::Rect smoothPaint(int32_t n);
    // The oil ribbon: right edge and spine out, spine and left edge back.
    gfx::Rect
    drawOilStroke(const WDStrokePoints& points, const WDStrokeNumbers& angles,
                  const WDStrokeNumbers& sizes, const WDStrokeNumbers& alphas,
                  const std::vector<gfx::Point>& inleft, const std::vector<gfx::Point>& inspine,
                  const std::vector<gfx::Point>& inright, const std::vector<gfx::Point>& outleft,
                  const std::vector<gfx::Point>& outspine, const std::vector<gfx::Point>& outright,
                  const WDStrokeNumbers& inalpha, const WDStrokeNumbers& outalpha);

    // Re-laying along a smoothed curve through the key stamps (no caller
    // yet): the polyline through keys a..b (alpha as z), the smoothing of
    // a node list in place, and an unscattered lay along that polyline.
    [[nodiscard]] std::vector<std::shared_ptr<WD3DPoint>> kflattenedPointsFromIndex(int64_t a,
                                                                                    int64_t b);
    static void averayPoints(const WDNodeList& nodes);
    void fractFrom(int64_t a, int64_t b, double space, std::vector<gfx::Point>& points,
                   WDStrokeNumbers& sizes, WDStrokeNumbers& angles, WDStrokeNumbers& alphas);

    // The stamps of the last lay, index-parallel; null before the first lay.
    [[nodiscard]] const std::shared_ptr<WDStrokePoints>& stampPoints() const { return points_; }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& stampSizes() const { return sizes_; }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& stampAngles() const { return angles_; }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& stampAlphas() const { return alphas_; }

    // --- Stored form ---------------------------------------------------------

    [[nodiscard]] std::string className() const override { return "WDPath"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    // Raises "Error in JSON data" for a node list holding anything but
    // nodes, and for a scale or transform that is not finite.
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

private:
    struct KeepUuid {};
    WDPath(KeepUuid, int64_t uuid);

    // The in-memory list, or an empty one for a path without a list.
    const WDNodeList& nodeRefs();
    // The in-memory list, made when absent, for editing in place.
    WDNodeList& editableNodes();
    [[nodiscard]] std::shared_ptr<WDPath> selfPath() {
        return std::static_pointer_cast<WDPath>(shared_from_this());
    }
    // Registers an undo action on the path with the manager.
    void registerUndo(sys::UndoManager* manager, std::function<void(WDPath&)> action);
    std::shared_ptr<WDPath> cutClosedAtAnchor(const std::shared_ptr<WDBezierNode>& hit,
                                              bool undoable);
    std::shared_ptr<WDPath> cutOpenAtAnchor(const std::shared_ptr<WDBezierNode>& hit,
                                            size_t position, bool undoable);
    std::shared_ptr<WDPath> cutAtEdge(const WDPickResult& hit, bool undoable);
    // The first segment within the tolerance, as an edge hit; false when none.
    bool hitEdge(gfx::Point point, float tolerance, WDPickResult& result);
    // Whether the ends get half squares: open, not extended, two nodes or more.
    [[nodiscard]] bool marksEndHalves();
    // The square, or at an end with end halves the half of it on the side
    // the path leaves the node, around the transformed anchor.
    void addMark(gfx::Path& marks, size_t index, const gfx::AffineTransform& transform);
    // After a fragment was applied with undo: the owning pen path becomes
    // the painting's active one.
    void activateOwnerPenPath(bool undoable);
    // Whether the super path is a pen path, which the open-path breaks
    // need to take the part after the break.
    [[nodiscard]] bool hasCompoundOwner() const;
    // reuseCopy of every subpath of the super path.
    [[nodiscard]] std::vector<std::shared_ptr<WDPath>> subpathSnapshot() const;
    // Moves the nodes from `from` to the end, flipped and from the end
    // backwards, then the flipped extra node if any, into a new subpath of
    // the super path; one undo step puts the subpaths before back.
    std::shared_ptr<WDPath> splitOffTail(size_t from, std::shared_ptr<WDBezierNode> extraEnd,
                                         std::vector<std::shared_ptr<WDPath>> subpathsBefore,
                                         bool undoable);
    // Puts the path state a cut started from back, with the closed flag set,
    // so that the undo step records it; then applies the opened list.
    void applyOpenedList(std::shared_ptr<WDNodeList> before, std::shared_ptr<WDNodeList> opened,
                         bool undoable);
    void closeWithSmoothJoin();

    std::shared_ptr<WDNodeList> nodes_ = std::make_shared<WDNodeList>();
    bool closed_ = false;
    std::shared_ptr<const gfx::Path> outline_;
    gfx::Rect bounds_;
    bool boundsDirty_ = true;
    int64_t uuid_ = 0;
    gfx::AffineTransform transform_{0, 0, 0, 0, 0, 0};
    bool goForward_ = false;
    bool longPress_ = false;
    bool touched_ = false;
    bool displayClosed_ = false;
    WDPickResultList pickEdges_;
    WDPickResultList pickNodes_;
    std::optional<std::string> cachedFilename_;

    mutable std::shared_ptr<WDBrush> brush_;
    mutable std::optional<std::string> brushID_;
    std::shared_ptr<WDColor> color_;
    float scale_ = 1;
    bool limitBrushSize_ = false;
    float remainder_ = 0;
    int32_t action_ = 0;
    bool starting_ = false;
    bool ending_ = false;
    float weight0_ = 0;
    float alpha0_ = 0;
    float startAngle_ = 0;
    float endAngle_ = 0;
    float avrSpeed_ = 0;
    int64_t speedCnt_ = 0;
    float pathLength_ = 0;
    float pathDistance_ = 0;
    float endPressure_ = 0;
    float kstep_ = 0;
    float sstep_ = 0;
    std::shared_ptr<WDStrokePoints> kpoints_;
    std::shared_ptr<WDStrokeNumbers> ksizes_;
    std::shared_ptr<WDStrokeNumbers> kangles_;
    std::shared_ptr<WDStrokeNumbers> kalphas_;
    std::shared_ptr<WDStrokePoints> smoothPoints_;
    std::shared_ptr<WDStrokeNumbers> smoothSizes_;
    std::shared_ptr<WDStrokeNumbers> smoothAngles_;
    std::shared_ptr<WDStrokeNumbers> smoothAlphas_;
    std::shared_ptr<WDStrokeNumbers> smoothPressures_;

    // Working state of the lays (engine/); never coded or copied.
    std::shared_ptr<WDStrokePoints> points_;
    std::shared_ptr<WDStrokeNumbers> sizes_;
    std::shared_ptr<WDStrokeNumbers> angles_;
    std::shared_ptr<WDStrokeNumbers> alphas_;
    float wetRemainder_ = 0;
    // The block the lays take stamp centres from, and how much of it is
    // handed out.
    std::shared_ptr<gfx::Point[]> centreBlock_;
    std::size_t centreBlockUsed_ = 0;
    friend struct WDPathLaying;
};
