#pragma once

// The smudge computed by the processor when GL itself runs on the processor
// (a software renderer). There each smudge stamp is two dependent passes
// and two copies, every one of which makes the renderer finish its queue on
// all its threads; here a piece's canvas rectangle and the smudge buffer
// are read once, every stamp's averaging and mix back run on the
// processor (SoftwareSmudgeRaster), and both go back in one upload each.
//
// The first piece that reads more than one colour is drawn both ways: GL's
// result stays, and the processor's is compared with it. Within one step of
// 255 on every byte, with at most one byte in a thousand off by that step,
// later pieces are drawn here; otherwise every piece stays on GL.
//
// Main thread, with the painting's context current.

#include "engine/SoftwareSmudgeRaster.h"

#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class WDTexture;

// The GL objects a piece works on.
struct SmudgeTargets {
    GLuint framebuffer = 0;
    // The canvas-sized texture the passes read and write.
    GLuint canvas = 0;
    int width = 0, height = 0;
    // The smudge buffer, `side` square, and the mix back's mask.
    std::shared_ptr<WDTexture> buffer;
    int side = 0;
    std::shared_ptr<WDTexture> backMask;
};

class SoftwareSmudge {
public:
    static SoftwareSmudge& shared();

    // Whether pieces may be computed here: a software renderer, not found
    // to differ from it, and not switched off.
    [[nodiscard]] bool available();
    // Whether the comparison with the renderer has been passed.
    [[nodiscard]] bool checked() const { return state_ == State::Ready; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    // Forgets the comparison (the next informative piece is drawn both
    // ways again), or takes it as passed.
    void resetForTesting() { state_ = State::Unknown; }
    void assumeCheckedForTesting() { state_ = State::Ready; }
    // How many pieces have been drawn here (not counting the compared one).
    [[nodiscard]] std::size_t piecesDrawn() const { return piecesDrawn_; }

    // Reads the pieces' canvas rectangle and the buffer and computes the
    // stamps on them, keeping the result. False when it cannot (a texture
    // unreadable, a mask it cannot sample): GL then draws the piece.
    bool compute(const SmudgeTargets& targets, const std::vector<SmudgeStamp>& stamps);
    // Writes the result computed last into the canvas and the buffer.
    void upload(const SmudgeTargets& targets);
    // Compares the result computed last with what GL has drawn since from
    // the same start, and decides whether later pieces are drawn here.
    void compareWithRenderer(const SmudgeTargets& targets);

    // The largest difference and the count of differing bytes between two
    // byte runs of the same length; whether they agree within the
    // tolerance above.
    struct Difference {
        int largest = 0;
        std::size_t bytes = 0;
        std::size_t total = 0;
        [[nodiscard]] bool agrees() const { return largest <= 1 && bytes * 1000 <= total; }
    };
    static Difference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
    // The same added to `sum`.
    static Difference addDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                    Difference sum);

private:
    SoftwareSmudge() = default;
    const StampMipLevels* maskLevels(const std::shared_ptr<WDTexture>& mask);

    enum class State { Unknown, Ready, Unavailable };
    State state_ = State::Unknown;
    bool softwareKnown_ = false, software_ = false;
    bool enabled_ = true;
    std::size_t piecesDrawn_ = 0;
    std::weak_ptr<WDTexture> maskOwner_;
    StampMipLevels mask_;
    std::unique_ptr<SoftwareSmudgeRaster> raster_;
    std::array<int, 3> rasterFor_ = {0, 0, 0};
    // The last piece: its rectangle, the canvas bytes there and the buffer,
    // as read and as computed.
    std::array<int, 4> region_ = {0, 0, 0, 0};
    std::vector<uint8_t> canvasRead_, canvas_, bufferRead_, buffer_;
};
