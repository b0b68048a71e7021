#pragma once

// The change record of one painted stroke. On the painting it was drawn on
// (its source, held weakly and compared by identity) it only counts the
// stroke and names the undo step: the freehand tool commits the pixels
// itself. On any other painting (a replay) it repaints the stroke from its
// nodes, about eight nodes a step, and commits the result into its layer;
// a fill bucket's record fills again from its last node instead.

#include "document/WDDocumentChange.h"
#include "geometry/WDNodeList.h"
#include "platform/gfx/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class WDLayer;
class WDPath;
class WDRandom;

class WDAddPath : public WDDocumentChange {
public:
    static std::shared_ptr<WDAddPath> addPath(std::shared_ptr<WDPath> path, bool erase,
                                              const std::shared_ptr<WDLayer>& layer,
                                              const std::shared_ptr<WDPainting>& sourcePainting);

    [[nodiscard]] std::string className() const override { return "WDAddPath"; }
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    [[nodiscard]] std::string description() const override;

    [[nodiscard]] int64_t changeType() const override { return kOrdinary; }
    // The number of pieces: nodes div 8, at least 1.
    [[nodiscard]] int32_t animationSteps(WDPainting& painting) override;
    void beginAnimation(WDPainting& painting) override;
    bool applyToPaintingAnimated(WDPainting& painting, int32_t step, int32_t of,
                                 bool undoable) override;
    void endAnimation(WDPainting& painting) override;
    void accept(WDDocumentChangeVisitor& visitor) override;
    // Multiplies the path's scale factor.
    void scale(float factor) override;
    [[nodiscard]] int32_t changeIndex() const override { return changeIndex_; }
    void setChangeIndex(int32_t index) override { changeIndex_ = index; }

    // Cuts the nodes into the pieces; consecutive pieces share a node.
    void partitionPath();
    [[nodiscard]] const std::vector<WDNodeList>& partitions() const { return partitions_; }

    [[nodiscard]] const std::shared_ptr<WDPath>& path() const { return path_; }
    void setPath(std::shared_ptr<WDPath> path) { path_ = std::move(path); }
    [[nodiscard]] bool erase() const { return erase_; }
    void setErase(bool erase) { erase_ = erase; }
    [[nodiscard]] const std::string& layerUUID() const { return layerUUID_; }
    void setLayerUUID(std::string uuid) { layerUUID_ = std::move(uuid); }
    [[nodiscard]] std::shared_ptr<WDPainting> sourcePainting() const {
        return sourcePainting_.lock();
    }
    void setSourcePainting(const std::shared_ptr<WDPainting>& painting) {
        sourcePainting_ = painting;
    }

private:
    [[nodiscard]] bool isSource(const WDPainting& painting) const;
    [[nodiscard]] size_t nodeCount() const;
    // A piece the stroke call can take: a resolved brush, finite nodes.
    [[nodiscard]] bool paintable() const;
    // Whether the path's brush is a fill bucket: its replay fills from the
    // last node instead of laying stamps.
    [[nodiscard]] bool isFill() const;
    void commitFill(WDPainting& painting);
    void commit(WDPainting& painting);

    float lastRemainder_ = 0;
    std::shared_ptr<WDRandom> randomizer_;
    std::vector<WDNodeList> partitions_;
    gfx::Rect pathBounds_;
    bool undoable_ = false;
    bool erase_ = false;
    int32_t changeIndex_ = 0;
    std::string layerUUID_;
    std::shared_ptr<WDPath> path_;
    std::weak_ptr<WDPainting> sourcePainting_;
};
