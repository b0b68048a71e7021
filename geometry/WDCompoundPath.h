#pragma once

// One pen path of a painting: an ordered list of subpaths, of which at most
// one is the editing path the pen tool works on. Index 0 is the bottom
// subpath (drawn first, picked last). Edits register their undo with the
// painting's pen undo manager and post their notifications through the
// painting, and only while the pen path has a painting that is not
// suppressing notifications.
//
// WDCompoundPath.cpp holds the model, queries, snapshots and stored forms;
// WDCompoundPathEditing.cpp the editing; WDCompoundPathDrawing.cpp picking,
// drawing, fill masks and conversion.

#include "document/WDCoding.h"
#include "geometry/WDPath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using WDPathList = std::vector<std::shared_ptr<WDPath>>;

class WDCompoundPath : public WDAbstractPath, public WDCoding {
public:
    // Values of "changedType".
    enum ChangedType : int32_t {
        SubpathListChanged = 1,
        ReplacedFromSnapshot = 2,
        SubpathChanged = 3,
    };

    // Empty; activeIndex −1; no editing path.
    WDCompoundPath() = default;
    static std::shared_ptr<WDCompoundPath> create();
    // The path becomes the editing path.
    static std::shared_ptr<WDCompoundPath> compoundPathWithSubPath(std::shared_ptr<WDPath> path);
    // No editing path.
    static std::shared_ptr<WDCompoundPath> compoundPathWithSubPaths(const WDPathList& paths);
    // A new pen path from a platform path, one subpath per figure.
    static std::shared_ptr<WDCompoundPath> compoundPathWithCGMutablePath(const gfx::Path& path);

    // Copies of every subpath (same identities), without owner, painting or
    // editing path.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    [[nodiscard]] std::shared_ptr<WDCompoundPath> copyCompound() const;
    [[nodiscard]] std::shared_ptr<WDCompoundPath> selectedCopy();
    // Also the painting of every subpath.
    void setPainting(const std::shared_ptr<WDPenPathOwner>& painting) override;

    // --- Queries -----------------------------------------------------------------

    [[nodiscard]] const WDPathList& subpaths() const { return *subpaths_; }
    [[nodiscard]] const std::shared_ptr<WDPathList>& subpathList() const { return subpaths_; }
    [[nodiscard]] const std::shared_ptr<WDPath>& editingPath() const { return editingPath_; }
    [[nodiscard]] int64_t activeIndex() const { return activeIndex_; }
    [[nodiscard]] size_t subpathCount() const { return subpaths_->size(); }
    [[nodiscard]] bool hasSubpaths() const { return !subpaths_->empty(); }
    // That very object is in the list.
    [[nodiscard]] bool containSubpath(const std::shared_ptr<WDPath>& path) const;
    [[nodiscard]] std::shared_ptr<WDPath> pathOfUuid(int64_t uuid) const;
    // The editing path, else the top subpath.
    [[nodiscard]] std::shared_ptr<WDPath> lastPath() const;
    [[nodiscard]] bool hasNodes() override;
    [[nodiscard]] bool isClear();
    [[nodiscard]] bool canDelete();
    [[nodiscard]] bool hasAnyPathsSelected() const;
    [[nodiscard]] bool hasAllPathsSelected() const;
    [[nodiscard]] bool hasAnyNodesSelected();
    [[nodiscard]] bool hasClosePaths();
    [[nodiscard]] WDPathList closedSubPaths();
    [[nodiscard]] gfx::Rect bounds() override;
    [[nodiscard]] gfx::Rect controlBounds() override;
    [[nodiscard]] gfx::Rect selectedBounds() override;
    [[nodiscard]] gfx::Rect selectedControlBounds() override;
    [[nodiscard]] gfx::Point center() override;
    [[nodiscard]] gfx::Point selectedCenter() override;
    [[nodiscard]] gfx::Rect styleBounds() override;
    [[nodiscard]] bool intersectsRect(const gfx::Rect& rect) override;
    [[nodiscard]] std::shared_ptr<const gfx::Path> pathRef() override;
    [[nodiscard]] std::shared_ptr<const gfx::Path> strokePathRef() override;

    // Drops both cached outlines.
    void invalidatePath();
    // Every subpath moves its nodes to a temporary file.
    void freezen() override;
    // The editing path's nodes only.
    void deselectAllNodes();

    // --- Snapshots -----------------------------------------------------------------

    // {"selected", "paths": subpath snapshots in order, "activeIndex"}.
    [[nodiscard]] sys::Dictionary fragmentData() override;
    // Subpaths are matched by identity; returning ones go to the top, and
    // the editing path is taken by index.
    void setWithFragmentData(const sys::Dictionary* data) override;
    [[nodiscard]] bool isEqualToFragmentData(const sys::Dictionary* data) override;
    // Applies with undo; activates, posts type 2 and records a change even
    // when nothing changed.
    bool setFragment(const std::shared_ptr<WDPathFragment>& fragment, bool undoable) override;
    void updatePath(const std::shared_ptr<WDPath>& path) override;

    // --- Editing ---------------------------------------------------------------------

    void addSubpath(std::shared_ptr<WDPath> path);
    void addSubpathUndoable(std::shared_ptr<WDPath> path, bool undoable);
    // An index outside the list appends (logged).
    void addSubpathAtIndex(std::shared_ptr<WDPath> path, int64_t index);
    void removeSubpath(const std::shared_ptr<WDPath>& path);
    void removeSubpathUndoable(const std::shared_ptr<WDPath>& path, bool undoable);
    void addSubpaths(const WDPathList& paths);
    void removeSubpaths(const WDPathList& paths);
    // The list object itself becomes the subpath list.
    void setSubpaths(std::shared_ptr<WDPathList> paths);
    void setSubpathsUndoable(std::shared_ptr<WDPathList> paths, bool undoable);
    // No freezing, undo, cache drop or notification.
    void setSubpathsQuiet(std::shared_ptr<WDPathList> paths);
    void clear();
    // Appends the other pen path's subpaths (their owner stays).
    void merge(const std::shared_ptr<WDCompoundPath>& other);

    void setEditingPath(const std::shared_ptr<WDPath>& path);
    void activateSubpath(const std::shared_ptr<WDPath>& path);
    void activateSubpathAtIndex(int64_t index);
    void deactivateSubpath(const std::shared_ptr<WDPath>& path);
    void deactivate();
    void deselectAllSubPaths();
    // Deselects the selected subpaths other than the editing path; YES when
    // one was.
    bool deselectSunPathsWithoutActive();

    // Deletes the selected nodes and subpaths; with nothing selected it
    // selects every subpath instead.
    bool deleteSelected(bool undoable);
    // Joins the end of p to q's first (atFirst) or last node; q leaves.
    void connectPath(const std::shared_ptr<WDPath>& p, const std::shared_ptr<WDPath>& q,
                     bool atFirst, bool undoable);

    void transform(const gfx::AffineTransform& t) override;
    void moveWithVector(gfx::Point delta, bool onlySelected) override;
    void transformOnlySelected(const gfx::AffineTransform& t, bool onlySelected) override;
    void moveWithVectorOnlySelectedUndoable(gfx::Point delta, bool onlySelected, bool undoable);
    void transformOnlySelectedUndoable(const gfx::AffineTransform& t, bool onlySelected,
                                       bool undoable);

    // --- Picking, drawing, fill masks --------------------------------------------------

    // The nearest hit over the subpaths; the higher one on a tie.
    [[nodiscard]] std::shared_ptr<WDPickResult> hitResultForPoint(gfx::Point point, float viewScale,
                                                                  uint32_t snapFlags) override;
    [[nodiscard]] std::shared_ptr<WDPickResult>
    hitResultForSelectPathAtPoint(gfx::Point point, float viewScale, uint32_t snapFlags);
    // The first subpath from the top that snaps.
    [[nodiscard]] std::shared_ptr<WDPickResult> snappedPoint(gfx::Point point, float viewScale,
                                                             uint32_t snapFlags) override;
    void drawInContext(gfx::Context& context, const gfx::Color& color, bool fill,
                       const gfx::AffineTransform& transform, bool showSelect);
    // White masks of the closed subpaths taking part (the selected ones
    // when some are selected); none when none does.
    [[nodiscard]] std::optional<sys::Data>
    fillingImageWithSize(gfx::Size size, const gfx::AffineTransform& transform);
    [[nodiscard]] std::optional<sys::Data>
    editingFillingImageWithSize(gfx::Size size, const gfx::AffineTransform& transform);
    [[nodiscard]] std::optional<sys::Data>
    anyFillingImageWithSize(gfx::Size size, const gfx::AffineTransform& transform);
    // Always holds the origin.
    [[nodiscard]] gfx::Rect fillingBounds();
    [[nodiscard]] gfx::Rect editFillingBounds();
    [[nodiscard]] gfx::Rect anyFillingBounds();

    // --- Stored forms ------------------------------------------------------------------

    [[nodiscard]] std::string className() const override { return "WDCompoundPath"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    // Raises "Error in JSON data" for a subpath list holding anything but
    // paths.
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    // The keyed-archive form: the subpaths under "WDSubpathsKey".
    void encodeWithCoder(sys::Dictionary& coder) const;
    static std::shared_ptr<WDCompoundPath> initWithCoder(const sys::Dictionary& coder);

private:
    [[nodiscard]] std::shared_ptr<WDCompoundPath> selfCompound() {
        return std::static_pointer_cast<WDCompoundPath>(shared_from_this());
    }
    void adopt(const std::shared_ptr<WDPath>& path);
    void registerUndo(sys::UndoManager* manager, std::function<void(WDCompoundPath&)> action);
    void postChanged(int32_t type);
    void postActivation();
    // The subpaths a fill mask or selection bound works on.
    [[nodiscard]] WDPathList selectedOrAll();

    std::shared_ptr<gfx::Path> pathRef_;
    std::shared_ptr<gfx::Path> strokePathRef_;
    int64_t activeIndex_ = -1;
    std::shared_ptr<WDPathList> subpaths_ = std::make_shared<WDPathList>();
    std::shared_ptr<WDPath> editingPath_;
};
