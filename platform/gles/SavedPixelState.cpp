/*
 * Saves the caller's texture, framebuffer and pixel-buffer bindings and the pack and unpack
 * parameters when constructed, and puts them back when destroyed. Between the two, the static
 * setPlainPixelStore sets a simple byte layout that upload and read-back code can rely on. The
 * tables below list the parameters in the same order as the unpack_ and pack_ slots that hold
 * them.
 */
#include "platform/gles/SavedPixelState.h"

namespace gles {

namespace {
// Index i here matches unpack_[i]; the constructor and destructor both walk this table, so adding
// a parameter means widening unpack_ and both loops.
constexpr GLenum unpackParameters[] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,
                                       GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                                       GL_UNPACK_IMAGE_HEIGHT};
constexpr GLenum packParameters[] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
                                     GL_PACK_SKIP_PIXELS};
} // namespace

// GL_TEXTURE_BINDING_2D reports the binding of the active texture unit only, so the saved texture
// belongs to whichever unit was active at construction.
SavedPixelState::SavedPixelState() {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer_);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer_);
    // 5 and 4 are the entry counts of the two tables and the sizes of unpack_ and pack_.
    for (int i = 0; i < 5; ++i)
        glGetIntegerv(unpackParameters[i], &unpack_[i]);
    for (int i = 0; i < 4; ++i)
        glGetIntegerv(packParameters[i], &pack_[i]);
}

// Restores the saved state into the active texture unit as it stands at destruction. Restoring the
// pixel-buffer bindings here undoes the unbinding done by setPlainPixelStore.
SavedPixelState::~SavedPixelState() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer_));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer_));
    for (int i = 0; i < 5; ++i)
        glPixelStorei(unpackParameters[i], unpack_[i]);
    for (int i = 0; i < 4; ++i)
        glPixelStorei(packParameters[i], pack_[i]);
}

// Both pixel buffers are unbound so that the data pointers passed to glTexImage2D or glReadPixels
// are read as client addresses, not buffer offsets.
void SavedPixelState::setPlainPixelStore(GLint unpackRowLength) {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Alignment 1 keeps GL from padding rows to 4 bytes. For example, a Red8 row of width 5 is 5
    // bytes, not 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Pack row length 0 makes read-back rows exactly as wide as the rectangle being read.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
}

} // namespace gles
