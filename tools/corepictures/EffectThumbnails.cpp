/*
 * Makes the effect thumbnails: a fixed cut of the sample painting is run through a named GPU
 * project and then shrunk to thumbnail size. thumbnailSource makes the cut at twice the thumbnail
 * size, effectOutput runs one project on it, and effectThumbnail joins the two. thumbnailNames
 * lists every project plus the reset entry, whose thumbnail is the cut left unchanged.
 */
#include "tools/corepictures/EffectThumbnails.h"

#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderProject.h"
#include "platform/gfx/Context.h"
#include "tools/effectsheet/EffectSheet.h"

namespace corepictures {

namespace {

// The cut: 472 × 384 (59:48, twice the thumbnail), below the sample's
// lettering in its top rows.
constexpr int kCutLeft = 20;
constexpr int kCutTop = 80;

} // namespace

gfx::ImagePtr thumbnailSource() {
    const gfx::ImagePtr painting = effectsheet::samplePainting();
    constexpr double width = 2 * kThumbnailWidth, height = 2 * kThumbnailHeight;
    auto context = gfx::Context::imageContext({width, height});
    // Drawing at (−20, −80) puts the painting's point (20, 80) at the context's origin, so the cut
    // starts there and everything beyond its size is cropped.
    context->drawImage(*painting,
                       {-double(kCutLeft), -double(kCutTop), double(painting->pixelWidth()),
                        double(painting->pixelHeight())});
    return context->makeImage();
}

gfx::ImagePtr effectOutput(const std::string& project, const gfx::ImagePtr& source) {
    auto input = GPUImageRenderFramebuffer::framebufferWithImage(source);
    auto process = GPUImageRenderProject::createProcessWithName(project);
    // A source that gives no framebuffer, or a project name with no process, yields no image.
    if (!input || !process) return nullptr;
    gfx::ImagePtr result;
    GPUImageRenderProcess::Inputs inputs{input};
    // The result is set only by the output callback; if the callback is never called, no image
    // comes back.
    process->processFramebuffers(
        inputs, nullptr, [&result](gfx::ImagePtr image) { result = std::move(image); }, nullptr,
        nullptr);
    return result;
}

gfx::ImagePtr effectThumbnail(const std::string& name) {
    const gfx::ImagePtr source = thumbnailSource();
    // The reset entry skips the effect and shrinks the cut itself.
    const gfx::ImagePtr picture = name == kResetThumbnail ? source : effectOutput(name, source);
    if (!picture) return nullptr;
    return picture->resized(kThumbnailWidth, kThumbnailHeight);
}

std::vector<std::string> thumbnailNames() {
    std::vector<std::string> names = GPUImageRenderProject::allProjects();
    // The reset entry is always last, after the projects.
    names.push_back(kResetThumbnail);
    return names;
}

} // namespace corepictures
