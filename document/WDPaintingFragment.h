#pragma once

// The pixels of one rectangle of a layer, kept off the main thread's memory:
// compressed into a file of its own in the private temporary folder on a
// low-priority queue, the bytes dropped on the main queue once the file is
// written, read back (decompressed) when needed, the file deleted with the
// fragment. The storage of pixel undo and of parked layers.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <GLES3/gl3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

class WDLayer;
class WDPainting;

class WDPaintingFragment : public sys::Object {
public:
    // The bytes must be the bounds' pixel size × 4; the write starts at once.
    static std::shared_ptr<WDPaintingFragment>
    paintingFragmentWithData(std::shared_ptr<const sys::Data> data, const gfx::Rect& bounds);
    // The same, written to the given path instead of a numbered name.
    static std::shared_ptr<WDPaintingFragment>
    createWithDataBoundsSavePath(std::shared_ptr<const sys::Data> data, const gfx::Rect& bounds,
                                 std::optional<std::filesystem::path> savePath);
    ~WDPaintingFragment() override;

    [[nodiscard]] std::string className() const override { return "WDPaintingFragment"; }

    // The in-memory bytes, else the file read back; nullptr when neither
    // gives exactly the bounds' byte count.
    [[nodiscard]] std::shared_ptr<const sys::Data> data() const;
    [[nodiscard]] const gfx::Rect& bounds() const { return bounds_; }
    [[nodiscard]] std::optional<std::filesystem::path> cachedFilename() const;
    void setCachedFilename(std::optional<std::filesystem::path> path);
    [[nodiscard]] bool isInMemory() const;
    [[nodiscard]] size_t bytesUsed() const;

    // The GL texture of the pixels, made on first call.
    GLuint textureName();
    // The layer's current pixels over these bounds.
    [[nodiscard]] std::shared_ptr<WDPaintingFragment> inverseFragment(WDLayer& layer) const;
    // Writes the bytes into the layer's texture at the bounds.
    void applyInLayer(WDLayer& layer) const;
    // The same into an area's texture (anything with `painting()`,
    // `textureName()` and `setIsSaved()`); the area then counts as unsaved.
    template <class Area> void applyInArea(Area& area) const {
        if (const auto painting = area.painting()) {
            painting->makeContextCurrent();
            applyInTexture(area.textureName(), *painting);
        }
        area.setIsSaved(0);
    }
    // Writes the bytes into a canvas-sized texture of the painting at the
    // bounds; false (nothing written) when the bytes are gone or the bounds
    // leave the canvas.
    bool applyInTexture(GLuint texture, WDPainting& painting) const;
    // Drops the in-memory bytes once the file is written.
    void saveData();
    void freezen();

    // Bytes that fragments hold in memory, process-wide.
    [[nodiscard]] static int64_t totalMemAlloc();
    // Of those, the bytes still waiting for their file: being written, or
    // written and not yet let go. Bytes kept because their write failed
    // are not among them: nothing will let them go before the fragment.
    [[nodiscard]] static int64_t memoryAwaitingWrite();
    // Blocks until the background write has finished (written or failed).
    void waitUntilWritten() const;
    // Blocks until every fragment's background write started so far has
    // finished, fragments let go of included: nothing is left writing into
    // folders about to be removed.
    static void waitUntilAllWritten();
    [[nodiscard]] bool writeFailed() const;

private:
    WDPaintingFragment(std::shared_ptr<const sys::Data> data, const gfx::Rect& bounds);
    void startWrite(std::optional<std::filesystem::path> savePath);
    void finishWrite(bool written);
    void dropBytes();
    [[nodiscard]] size_t expectedLength() const;

    // Shared with the write task, which lets go of the fragment before it
    // wakes the waiters.
    struct WriteState {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool failed = false;
    };

    GLuint textureName_ = 0;
    mutable std::mutex mutex_;
    std::shared_ptr<WriteState> writeState_ = std::make_shared<WriteState>();
    std::shared_ptr<const sys::Data> data_;
    std::optional<std::filesystem::path> cachedFilename_;
    gfx::Rect bounds_;
};
