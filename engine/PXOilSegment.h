/*
 * Holds a stroke's running path together with flags, indexes and exemplar lists that callers set
 * and read; the class's own methods work only on the path. On that path the key window (kpoints
 * with kangles, ksizes, kalphas) and the smoothed window (smoothPoints with sizes, angles, alphas,
 * pressures) are parallel lists, extended together by addPath and trimmed from the front together
 * by the remove methods. The path is the first piece added, held by shared pointer, so its owner
 * and the segment see the same lists.
 */
#pragma once

// The per-stroke state of an oil or pen stroke: an accumulating copy of the
// stroke's key and smoothed stamp windows (kept on one path) and the choice
// of exemplar strokes the oil pipeline draws from. The painting makes one
// when such a stroke begins and appends every piece to it.

#include "geometry/WDPath.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>

// The class is copyable by default: a copy shares the path and the ft_ and f_ lists with the
// original rather than duplicating them, so trimming either copy's path changes both.
class PXOilSegment {
public:
    // Stroke ids −1, isStart set, everything else zero, no path.
    PXOilSegment() = default;

    // The first piece becomes the segment's path; later pieces append their
    // windows to it and hand over their brush and end pressure.
    void addPath(const std::shared_ptr<WDPath>& piece);
    // Appends smoothed entries 0..index to the four lists; an index past the
    // window is logged and copies the whole window.
    void copySmoothToIndex(int64_t index, WDStrokePoints& points, WDStrokeNumbers& sizes,
                           WDStrokeNumbers& angles, WDStrokeNumbers& alphas) const;
    // Drops the key window's head up to the key at index, and the smoothed
    // window's head up to the same point. At or past the last key: empties
    // every window.
    void removeToKIndex(int64_t index);
    // Drops the smoothed window's head, keeping the key window in step.
    void removeToSindex(int64_t index);
    // Empties every list of both windows but keeps the path, its brush, the flags and every index
    // field; with no path it does nothing.
    void clearAll();

    // Plain flags: the class stores them and none of its other methods reads or changes them, so
    // setting isEnd, for one, trims and clears nothing.
    [[nodiscard]] bool inCorner() const { return inCorner_; }
    void setInCorner(bool value) { inCorner_ = value; }
    [[nodiscard]] bool ftChange() const { return ftChange_; }
    void setFtChange(bool value) { ftChange_ = value; }
    [[nodiscard]] bool isStart() const { return isStart_; }
    void setIsStart(bool value) { isStart_ = value; }
    [[nodiscard]] bool isEnd() const { return isEnd_; }
    void setIsEnd(bool value) { isEnd_ = value; }
    // Overwritten by addPath with each appended piece's end pressure; the first piece, which is
    // adopted, does not set it.
    [[nodiscard]] float endPressure() const { return endPressure_; }
    void setEndPressure(float value) { endPressure_ = value; }
    // Returns the shared handle, so changes through it reach the segment's own lists; null until
    // the first addPath or setPath.
    [[nodiscard]] const std::shared_ptr<WDPath>& path() const { return path_; }
    // A replaced path becomes the target of later appends; a null one makes the remove methods,
    // copySmoothToIndex and clearAll do nothing and lets the next addPath adopt its piece.
    void setPath(std::shared_ptr<WDPath> path) { path_ = std::move(path); }

    // Stored as given, like every field from here on; only their setters change them.
    [[nodiscard]] int64_t inStrokeID() const { return inStrokeID_; }
    void setInStrokeID(int64_t value) { inStrokeID_ = value; }
    [[nodiscard]] int64_t inPathIdx() const { return inPathIdx_; }
    void setInPathIdx(int64_t value) { inPathIdx_ = value; }
    [[nodiscard]] int64_t inStrokeStartIdx() const { return inStrokeStartIdx_; }
    void setInStrokeStartIdx(int64_t value) { inStrokeStartIdx_ = value; }
    [[nodiscard]] int64_t inStrokeEndIdx() const { return inStrokeEndIdx_; }
    void setInStrokeEndIdx(int64_t value) { inStrokeEndIdx_ = value; }
    [[nodiscard]] int64_t inScount() const { return inScount_; }
    void setInScount(int64_t value) { inScount_ = value; }
    [[nodiscard]] int64_t incnt() const { return incnt_; }
    void setIncnt(int64_t value) { incnt_ = value; }

    [[nodiscard]] int64_t curStrokeID() const { return curStrokeID_; }
    void setCurStrokeID(int64_t value) { curStrokeID_ = value; }
    [[nodiscard]] int64_t curPathIdx() const { return curPathIdx_; }
    void setCurPathIdx(int64_t value) { curPathIdx_ = value; }
    [[nodiscard]] int64_t curStrokeStartIdx() const { return curStrokeStartIdx_; }
    void setCurStrokeStartIdx(int64_t value) { curStrokeStartIdx_ = value; }
    [[nodiscard]] int64_t curStrokeEndIdx() const { return curStrokeEndIdx_; }
    void setCurStrokeEndIdx(int64_t value) { curStrokeEndIdx_ = value; }
    [[nodiscard]] int64_t curScount() const { return curScount_; }
    void setCurScount(int64_t value) { curScount_ = value; }
    [[nodiscard]] int64_t curcnt() const { return curcnt_; }
    void setCurcnt(int64_t value) { curcnt_ = value; }

    // The out group has more counters than the in and cur groups and no end index; all are stored
    // exactly as given.
    [[nodiscard]] int64_t outStrokeID() const { return outStrokeID_; }
    void setOutStrokeID(int64_t value) { outStrokeID_ = value; }
    [[nodiscard]] int64_t outPathIdx() const { return outPathIdx_; }
    void setOutPathIdx(int64_t value) { outPathIdx_ = value; }
    [[nodiscard]] int64_t outStrokeStartIdx() const { return outStrokeStartIdx_; }
    void setOutStrokeStartIdx(int64_t value) { outStrokeStartIdx_ = value; }
    [[nodiscard]] int64_t outPointNum() const { return outPointNum_; }
    void setOutPointNum(int64_t value) { outPointNum_ = value; }
    [[nodiscard]] int64_t outSeg() const { return outSeg_; }
    void setOutSeg(int64_t value) { outSeg_ = value; }
    [[nodiscard]] int64_t out_inTransiNum() const { return out_inTransiNum_; }
    void setOut_inTransiNum(int64_t value) { out_inTransiNum_ = value; }
    [[nodiscard]] int64_t out_segNum() const { return out_segNum_; }
    void setOut_segNum(int64_t value) { out_segNum_ = value; }
    [[nodiscard]] int64_t out_outTransiNum() const { return out_outTransiNum_; }
    void setOut_outTransiNum(int64_t value) { out_outTransiNum_ = value; }

    [[nodiscard]] int64_t ft_start_idx() const { return ft_start_idx_; }
    void setFt_start_idx(int64_t value) { ft_start_idx_ = value; }
    [[nodiscard]] int64_t ft_end_idx() const { return ft_end_idx_; }
    void setFt_end_idx(int64_t value) { ft_end_idx_ = value; }
    [[nodiscard]] int64_t ft_index() const { return ft_index_; }
    void setFt_index(int64_t value) { ft_index_ = value; }
    // The setters store the pointer, so the caller and the segment share one list; a change
    // through either handle shows in both, and passing null leaves the getter returning null.
    [[nodiscard]] const std::shared_ptr<WDStrokePoints>& ft_points() const { return ft_points_; }
    void setFt_points(std::shared_ptr<WDStrokePoints> v) { ft_points_ = std::move(v); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& ft_sizes() const { return ft_sizes_; }
    void setFt_sizes(std::shared_ptr<WDStrokeNumbers> v) { ft_sizes_ = std::move(v); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& ft_angles() const { return ft_angles_; }
    void setFt_angles(std::shared_ptr<WDStrokeNumbers> v) { ft_angles_ = std::move(v); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& ft_alphas() const { return ft_alphas_; }
    void setFt_alphas(std::shared_ptr<WDStrokeNumbers> v) { ft_alphas_ = std::move(v); }
    [[nodiscard]] int64_t f_start_idx() const { return f_start_idx_; }
    void setF_start_idx(int64_t value) { f_start_idx_ = value; }
    [[nodiscard]] int64_t f_end_idx() const { return f_end_idx_; }
    void setF_end_idx(int64_t value) { f_end_idx_ = value; }
    [[nodiscard]] int64_t f_index() const { return f_index_; }
    void setF_index(int64_t value) { f_index_ = value; }
    // Shared with the caller in the same way as the ft_ lists.
    [[nodiscard]] const std::shared_ptr<WDStrokePoints>& f_points() const { return f_points_; }
    void setF_points(std::shared_ptr<WDStrokePoints> v) { f_points_ = std::move(v); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& f_sizes() const { return f_sizes_; }
    void setF_sizes(std::shared_ptr<WDStrokeNumbers> v) { f_sizes_ = std::move(v); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& f_angles() const { return f_angles_; }
    void setF_angles(std::shared_ptr<WDStrokeNumbers> v) { f_angles_ = std::move(v); }
    [[nodiscard]] const std::shared_ptr<WDStrokeNumbers>& f_alphas() const { return f_alphas_; }
    void setF_alphas(std::shared_ptr<WDStrokeNumbers> v) { f_alphas_ = std::move(v); }

    [[nodiscard]] int64_t crossNum() const { return crossNum_; }
    void setCrossNum(int64_t value) { crossNum_ = value; }
    // Returned by reference: it stays valid only while the segment lives and changes with the next
    // setStrokeRect.
    [[nodiscard]] const gfx::Rect& strokeRect() const { return strokeRect_; }
    void setStrokeRect(const gfx::Rect& rect) { strokeRect_ = rect; }
    [[nodiscard]] const gfx::Rect& dirtyRect() const { return dirtyRect_; }
    void setDirtyRect(const gfx::Rect& rect) { dirtyRect_ = rect; }

private:
    bool inCorner_ = false;
    bool ftChange_ = false;
    bool isStart_ = true;
    bool isEnd_ = false;
    float endPressure_ = 0;
    // Shared with the first piece added; trimming and clearing change that piece's lists too.
    std::shared_ptr<WDPath> path_;
    int64_t inStrokeID_ = -1, inPathIdx_ = 0, inStrokeStartIdx_ = 0, inStrokeEndIdx_ = 0,
            inScount_ = 0, incnt_ = 0;
    int64_t curStrokeID_ = -1, curPathIdx_ = 0, curStrokeStartIdx_ = 0, curStrokeEndIdx_ = 0,
            curScount_ = 0, curcnt_ = 0;
    int64_t outStrokeID_ = -1, outPathIdx_ = 0, outStrokeStartIdx_ = 0, outPointNum_ = 0,
            outSeg_ = 0, out_inTransiNum_ = 0, out_segNum_ = 0, out_outTransiNum_ = 0;
    // The ft_ and f_ groups have the same shape, three indexes and four lists, and are stored
    // independently.
    int64_t ft_start_idx_ = 0, ft_end_idx_ = 0, ft_index_ = 0;
    // Null until set; nothing in this class creates these lists.
    std::shared_ptr<WDStrokePoints> ft_points_;
    std::shared_ptr<WDStrokeNumbers> ft_sizes_, ft_angles_, ft_alphas_;
    int64_t f_start_idx_ = 0, f_end_idx_ = 0, f_index_ = 0;
    std::shared_ptr<WDStrokePoints> f_points_;
    std::shared_ptr<WDStrokeNumbers> f_sizes_, f_angles_, f_alphas_;
    int64_t crossNum_ = 0;
    // Both rectangles start default-constructed; the setters copy the given rectangle in.
    gfx::Rect strokeRect_;
    gfx::Rect dirtyRect_;
};
