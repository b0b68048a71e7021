#pragma once

// What the photo library answers for a picture asked of it: a low-quality
// preview, the picture, a cancelled request or a failure. An answer may
// come more than once (preview, then picture) and on any thread.

#include "platform/gfx/Image.h"

#include <optional>
#include <string>

struct PXImageRequestResult {
    gfx::ImagePtr image;
    // The image is only a preview; the picture may still come.
    bool degraded = false;
    bool cancelled = false;
    // The picture is kept only in the cloud.
    bool inCloud = false;
    std::optional<std::string> error;
};
