#pragma once

#include <GLES3/gl3.h>

namespace gles {

// Saves, for the length of a scope, the GL state that texture upload and
// read-back change: the 2D texture binding, the framebuffer bindings, the
// pixel buffer bindings and the pack and unpack parameters. The helpers
// set what they need and leave the caller's state as they found it.
class SavedPixelState {
public:
    SavedPixelState();
    ~SavedPixelState();
    SavedPixelState(const SavedPixelState&) = delete;
    SavedPixelState& operator=(const SavedPixelState&) = delete;

    // Tight rows of rowLength pixels, no skipping, byte alignment, client
    // memory (no pixel buffer bound) for uploads and read-backs alike.
    static void setPlainPixelStore(GLint unpackRowLength);

private:
    GLint texture_ = 0;
    GLint readFramebuffer_ = 0;
    GLint drawFramebuffer_ = 0;
    GLint unpackBuffer_ = 0;
    GLint packBuffer_ = 0;
    GLint unpack_[5] = {};
    GLint pack_[4] = {};
};

} // namespace gles
