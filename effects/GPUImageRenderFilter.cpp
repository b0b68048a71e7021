/*
 * A render node of the effect graph. For each stream it draws one GL program pass into its own
 * output framebuffer and passes the result on to connected nodes. Inputs are stored per stream and
 * sampler index by setInputFramebuffer or processInput. newFrameReadyForStream runs once every
 * sampler of a stream has an image. It renders, repeats iteraNum_ extra passes with the result fed
 * back into sampler 0, fills the first requested output for that stream, drops the stream's inputs
 * and hands the framebuffer downstream. Uniform values live in the node's own slot copies, as a
 * base list plus optional per-stream lists that adjustments edit in place.
 */
#include "effects/GPUImageRenderFilter.h"

#include "effects/GPUImageRenderSource.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Log.h"

#include <algorithm>

namespace {

// Program used when no program name is given or the named program is not found.
const std::string kPassthrough = "passthrough";

// Values without a numeric reading are sent to GL as 0.
float floatOf(const sys::Value& value) { return value.floatValue().value_or(0.0f); }
GLint intOf(const sys::Value& value) { return value.int32Value().value_or(0); }

// Builds a new shared list of doubles, for example numbers({1.0 / 720}) for a texel width.
EffectNumbers numbers(std::initializer_list<double> values) {
    auto list = std::make_shared<EffectNumberList>();
    for (double value : values)
        list->push_back(sys::Value(value));
    return list;
}

// Framebuffers are reused only when both sides match exactly.
bool sameSize(gfx::Size a, gfx::Size b) { return a.width == b.width && a.height == b.height; }

// A copy of a framebuffer's pixels in a new owned framebuffer of the same
// sizes, for a pass that would otherwise read its own render target.
GPUImageRenderFramebufferPtr scratchCopy(const GPUImageRenderFramebuffer& original) {
    // Returns nullptr when no framebuffer of that size can be made. The caller then leaves that
    // sampler unbound for the pass.
    auto copy = GPUImageRenderFramebuffer::framebufferWithSize(original.size());
    if (!copy) return nullptr;
    copy->setOriginSize(original.originSize());
    // A temporary framebuffer makes the original's texture the read source. glCopyTexSubImage2D
    // then copies from it into the copy's texture at the same origin. The bindings are reset to 0
    // and the temporary is deleted before returning.
    GLuint reader = 0;
    glGenFramebuffers(1, &reader);
    glBindFramebuffer(GL_FRAMEBUFFER, reader);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, original.texture(),
                           0);
    glBindTexture(GL_TEXTURE_2D, copy->texture());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, copy->pixelWidth(), copy->pixelHeight());
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &reader);
    return copy;
}

} // namespace

GPUImageRenderFilterPtr
GPUImageRenderFilter::create(std::string name, const std::optional<std::string>& programName) {
    Ptr node(new GPUImageRenderFilter());
    node->name_ = std::move(name);
    // Without a shared source no program is loaded, and every render pass returns at once.
    if (auto source = GPUImageRenderSource::shareGPUImageSource()) {
        if (programName) node->program_ = source->programWithName(*programName);
        // An unknown or missing program name falls back to passthrough.
        if (!node->program_) node->program_ = source->programWithName(kPassthrough);
    }
    // The node keeps slot objects made by copy(), not the program's own slots. Values written here
    // therefore go into this node's slots.
    if (node->program_) {
        for (const auto& slot : node->program_->attributes())
            node->attributes_.push_back(slot->copy());
        for (const auto& slot : node->program_->uniforms())
            node->uniforms_.push_back(slot->copy());
        for (const auto& slot : node->program_->samplers())
            node->samplers_.push_back(slot->copy());
    }
    return node;
}

GPUImageRenderFilter::~GPUImageRenderFilter() {
    sys::logDebugf("%s Filter Dealloc", name_.c_str());
}

void GPUImageRenderFilter::setBackground(float red, float green, float blue, float alpha) {
    background_ = {red, green, blue, alpha};
}

// Keeps both forms in step. An empty colour clears to transparent black (0, 0, 0, 0).
void GPUImageRenderFilter::setBackgroundColor(std::optional<gfx::Color> colour) {
    backgroundColor_ = colour;
    if (colour)
        background_ = {colour->red, colour->green, colour->blue, colour->alpha};
    else
        background_ = {0, 0, 0, 0};
}

// There is one setting per stream. An existing setting keeps its type and takes the new scale. A
// new setting gets type 0, the only type getOutputSizeForStream reads.
void GPUImageRenderFilter::setScale(double scale, int64_t stream) {
    for (auto& setting : settings_)
        if (setting.stream == stream) {
            setting.scale = static_cast<float>(scale);
            return;
        }
    settings_.push_back({static_cast<float>(scale), stream, 0});
}

namespace {

// Returns the first slot whose name matches exactly, or nullptr.
GPUImageRenderGLAttributePtr slotNamed(const GPUImageRenderProgram::Slots& slots,
                                       const std::string& name) {
    for (const auto& slot : slots)
        if (slot->name() == name) return slot;
    return nullptr;
}

} // namespace

GPUImageRenderGLAttributePtr
GPUImageRenderFilter::attributeWithName(const std::string& name) const {
    return slotNamed(attributes_, name);
}

GPUImageRenderGLAttributePtr GPUImageRenderFilter::uniformWithName(const std::string& name) const {
    return slotNamed(uniforms_, name);
}

GPUImageRenderGLAttributePtr GPUImageRenderFilter::samplerWithName(const std::string& name) const {
    return slotNamed(samplers_, name);
}

// A null list is stored as given. The render pass then treats the attribute as empty and uses the
// quad for position and inputTextureCoordinate.
void GPUImageRenderFilter::setAttribute(const std::string& name, EffectNumbers datas) {
    if (auto slot = attributeWithName(name)) slot->setDatas(std::move(datas));
}

// Replaces the slot's base list. A null list or an unknown name changes nothing.
void GPUImageRenderFilter::setUniform(const std::string& name, EffectNumbers datas) {
    if (!datas) return;
    if (auto slot = uniformWithName(name)) slot->setDatas(std::move(datas));
}

void GPUImageRenderFilter::setUniformStream(const std::string& name, int64_t stream,
                                            EffectNumbers datas) {
    if (!datas) return;
    auto slot = uniformWithName(name);
    if (!slot) return;
    // The base list and the stream's entry become the same shared list, so an in-place edit
    // through either one shows in both.
    slot->setDatas(datas);
    if (!slot->streamDatas()) slot->streamDatas().emplace();
    (*slot->streamDatas())[effectStreamKey(stream)] = std::move(datas);
}

// Returns the lists a write should change. Without streams this is the base list alone. Otherwise
// it is one list per stream, in order. With streams [0, 2], an existing entry "0" and a base list
// [1, 0, 0], the result is entry "0" and a new copy [1, 0, 0] stored under "2".
std::vector<EffectNumbers>
GPUImageRenderFilter::targetLists(GPUImageRenderGLAttribute& slot,
                                  const std::optional<std::vector<int64_t>>& streams) {
    std::vector<EffectNumbers> targets;
    if (!streams || streams->empty()) {
        if (slot.datas()) targets.push_back(slot.datas());
        return targets;
    }
    for (int64_t stream : *streams) {
        const std::string key = effectStreamKey(stream);
        if (slot.streamDatas()) {
            auto found = slot.streamDatas()->find(key);
            if (found != slot.streamDatas()->end() && found->second) {
                targets.push_back(found->second);
                continue;
            }
        }
        // Without a base list there is nothing to copy from. The remaining streams are skipped and
        // the lists gathered so far are returned.
        if (!slot.datas()) return targets;
        // A stream copy is kept, so later writes to that stream go to it and the base list stays
        // as it is.
        auto list = std::make_shared<EffectNumberList>(*slot.datas());
        if (!slot.streamDatas()) slot.streamDatas().emplace();
        (*slot.streamDatas())[key] = list;
        targets.push_back(std::move(list));
    }
    return targets;
}

// Writes one value in place. Each listed component inside the list is set: size 4 with components
// [1, 3, 7] sets elements 1 and 3. With no components, element 0 is set, and empty lists are left
// alone.
void GPUImageRenderFilter::setUniformValue(const std::string& name, const sys::Value& value,
                                           const std::optional<std::vector<int64_t>>& components,
                                           const std::optional<std::vector<int64_t>>& streams) {
    auto slot = uniformWithName(name);
    if (!slot) return;
    for (const auto& list : targetLists(*slot, streams)) {
        const auto count = static_cast<int64_t>(list->size());
        if (components && !components->empty()) {
            for (int64_t index : *components)
                if (index >= 0 && index < count) (*list)[size_t(index)] = value;
        } else if (count > 0) {
            (*list)[0] = value;
        }
    }
}

void GPUImageRenderFilter::setUniformValues(const std::string& name, const EffectNumberList& values,
                                            const std::optional<std::vector<int64_t>>& components,
                                            const std::optional<std::vector<int64_t>>& streams) {
    auto slot = uniformWithName(name);
    if (!slot) return;
    const auto valueCount = static_cast<int64_t>(values.size());
    for (const auto& list : targetLists(*slot, streams)) {
        const auto count = static_cast<int64_t>(list->size());
        // Copies values starting at start and stops at the end of the list. With a list of 4,
        // three values and start 2, elements 2 and 3 get values 0 and 1.
        auto copyFrom = [&](int64_t start) {
            const int64_t n = std::min(valueCount, count - start);
            for (int64_t i = 0; i < n; ++i)
                (*list)[size_t(start + i)] = values[size_t(i)];
        };
        if (components && !components->empty()) {
            for (int64_t start : *components)
                if (start >= 0 && start < count) copyFrom(start);
        } else {
            copyFrom(0);
        }
    }
}

// An empty name or path, an unknown sampler or an image that cannot be decoded leaves the slot
// unchanged. A decoded image becomes a framebuffer that the sampler keeps for every stream, and
// isReadyForSteam counts it as already present.
void GPUImageRenderFilter::setSampler(const std::string& name, const std::string& imagePath) {
    if (name.empty() || imagePath.empty()) return;
    auto slot = samplerWithName(name);
    if (!slot) return;
    auto image = gfx::Image::decodeFile(imagePath, 1.0, gfx::GreyDecoding::KeepGrey);
    if (!image) return;
    slot->setFramebuffer(GPUImageRenderFramebuffer::framebufferWithImage(image.value()));
}

// Connections are keyed by source stream and destination stream. Connecting the same pair again
// swaps in the new node and sampler index instead of adding a second entry.
void GPUImageRenderFilter::connectToFilter(const Ptr& next, int64_t stream, int64_t toStream,
                                           int64_t toSamplerIndex) {
    for (auto& connection : connections_)
        if (connection.stream == stream && connection.toStream == toStream) {
            connection.filter = next;
            connection.toSamplerIndex = toSamplerIndex;
            return;
        }
    connections_.push_back({stream, toStream, toSamplerIndex, next});
}

// Bits are ORed into every output already on the stream, and a new output is added only when there
// is none. kPixels followed by kImage on stream 0 gives one output with both bits.
void GPUImageRenderFilter::setOutput(int32_t bits, int64_t stream) {
    bool found = false;
    for (auto& output : outputs_)
        if (output->stream() == stream) {
            output->setBits(output->bits() | bits);
            found = true;
        }
    if (found) return;
    auto output = std::make_shared<GPUImageRenderOutput>();
    output->setBits(bits);
    output->setStream(stream);
    outputs_.push_back(std::move(output));
}

// Hands out the first output and forgets all of them. Passes after this fill no output until
// setOutput is called again.
GPUImageRenderOutputPtr GPUImageRenderFilter::getOutput() {
    if (outputs_.empty()) return nullptr;
    auto first = outputs_.front();
    outputs_.clear();
    return first;
}

void GPUImageRenderFilter::setInputFramebuffer(const GPUImageRenderFramebufferPtr& framebuffer,
                                               int64_t stream, int64_t samplerIndex) {
    // There is at most one input per stream and sampler index; a later input for the same pair
    // replaces the earlier one.
    bool replaced = false;
    for (auto& input : inputFramebuffers_)
        if (input.stream == stream && input.samplerIndex == samplerIndex) {
            input.framebuffer = framebuffer;
            replaced = true;
            break;
        }
    if (!replaced) inputFramebuffers_.push_back({framebuffer, stream, samplerIndex});
    // Only sampler 0 sets the texel size. A 720 x 1280 input stores 1/720 in texelWidth and 1/1280
    // in texelHeight.
    if (samplerIndex == 0 && framebuffer && program_ && program_->containTexelSizeUniform()) {
        setUniform("texelWidth", numbers({1.0 / framebuffer->size().width}));
        setUniform("texelHeight", numbers({1.0 / framebuffer->size().height}));
    }
}

void GPUImageRenderFilter::processInput(const GPUImageRenderFramebufferPtr& framebuffer,
                                        int64_t stream, int64_t samplerIndex) {
    setInputFramebuffer(framebuffer, stream, samplerIndex);
    // Rendering does nothing here until the stream has all of its inputs.
    newFrameReadyForStream(stream, samplerIndex);
}

void GPUImageRenderFilter::processInputs(
    const std::vector<GPUImageRenderFramebufferPtr>& framebuffers, int64_t stream) {
    // Framebuffer i goes to sampler i, and each store is followed by a readiness check.
    for (size_t i = 0; i < framebuffers.size(); ++i) {
        setInputFramebuffer(framebuffers[i], stream, static_cast<int64_t>(i));
        newFrameReadyForStream(stream, static_cast<int64_t>(i));
    }
}

// Counts this stream's inputs plus samplers that hold their own image, and compares the total with
// the sampler count. Two samplers, one with an image and one input on the stream, make 2 == 2, so
// the stream is ready.
bool GPUImageRenderFilter::isReadyForSteam(int64_t stream) const {
    size_t count = 0;
    for (const auto& input : inputFramebuffers_)
        if (input.stream == stream) ++count;
    for (const auto& slot : samplers_)
        if (slot->framebuffer()) ++count;
    return count == samplers_.size();
}

GPUImageRenderFramebufferPtr GPUImageRenderFilter::inputAt(int64_t stream,
                                                           int64_t samplerIndex) const {
    for (const auto& input : inputFramebuffers_)
        if (input.stream == stream && input.samplerIndex == samplerIndex) return input.framebuffer;
    return nullptr;
}

GPUImageRenderFramebufferPtr
GPUImageRenderFilter::getFramebufferForStream(int64_t stream, int64_t samplerIndex) const {
    return inputAt(stream, samplerIndex);
}

// Uses the origin size of sampler 0's input times the stream's type-0 scale. 1080 x 1920 at scale
// 0.5 gives 540 x 960. With no input the size is 0 x 0, which the render pass skips.
gfx::Size GPUImageRenderFilter::getOutputSizeForStream(int64_t stream) const {
    auto input = inputAt(stream, 0);
    gfx::Size size = input ? input->originSize() : gfx::Size{0, 0};
    double scale = 1.0;
    for (const auto& setting : settings_)
        if (setting.stream == stream && setting.type == 0) {
            scale = setting.scale;
            break;
        }
    return {size.width * scale, size.height * scale};
}

// Units 2 to 9 map to the texture unit of the same number, and every other index maps to unit 1.
// Sampler i is bound to unit i + 1, so sampler 0 uses unit 1 and unit 0 is never bound here.
GLenum GPUImageRenderFilter::getAvaliGLTextureForIndex(int index) {
    if (index >= 2 && index <= 9) return GL_TEXTURE0 + static_cast<GLenum>(index);
    return GL_TEXTURE1;
}

// The sampler index argument is not used; readiness is judged for the whole stream.
void GPUImageRenderFilter::newFrameReadyForStream(int64_t stream, int64_t) {
    if (!isReadyForSteam(stream)) return;
    sys::logDebugf("(%s)processing %s", program_ ? program_->name().c_str() : "", name_.c_str());
    const gfx::Size size = getOutputSizeForStream(stream);
    outputSize_ = size;
    renderToTextureForStream(stream, kQuadVertices, kQuadCoordinates);
    // Each extra pass feeds the last result into sampler 0. Clearing outputFramebuffer_ makes the
    // next pass draw into a new framebuffer rather than the one it reads.
    for (int64_t pass = 0; pass < iteraNum_; ++pass) {
        setInputFramebuffer(outputFramebuffer_, stream, 0);
        outputFramebuffer_.reset();
        renderToTextureForStream(stream, kQuadVertices, kQuadCoordinates);
    }

    // Only the first output on this stream is filled, and then the loop stops.
    for (auto& output : outputs_) {
        if (output->stream() != stream) continue;
        output->setSize(size);
        if ((output->bits() & (GPUImageRenderOutput::kPixels | GPUImageRenderOutput::kImage)) &&
            outputFramebuffer_ && outputFramebuffer_->pixelWidth() > 0 &&
            outputFramebuffer_->pixelHeight() > 0) {
            const int width = outputFramebuffer_->pixelWidth();
            const int height = outputFramebuffer_->pixelHeight();
            // glReadPixels reads the framebuffer left bound by the last pass, at four bytes a
            // pixel with the bottom row first; 100 x 50 needs 20000 bytes.
            std::vector<uint8_t> pixels(size_t(width) * 4 * size_t(height));
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            if (output->bits() & GPUImageRenderOutput::kImage) {
                auto bitmap = gfx::Bitmap::forOverwrite(width, height, gfx::PixelFormat::RGBA8);
                std::copy(pixels.begin(), pixels.end(), bitmap.data());
                output->setImage(gfx::Image::create(std::move(bitmap)));
            }
            if (output->bits() & GPUImageRenderOutput::kPixels)
                output->setPixels(std::move(pixels));
        }
        // The output shares the live framebuffer rather than a copy.
        if (output->bits() & GPUImageRenderOutput::kFramebuffer)
            output->setFramebuffer(outputFramebuffer_);
        break;
    }

    // Inputs are dropped before passing on, so this stream needs fresh inputs for its next frame.
    releaseInputFramebuffersForStream(stream);
    sys::logDebugf("next filter");
    informNextConnectionForStream(stream);
}

// Returns the stream's own list when an entry exists, even a null one, and otherwise the base
// list.
EffectNumbers GPUImageRenderFilter::valuesForStream(const GPUImageRenderGLAttribute& slot,
                                                    int64_t stream) const {
    if (slot.streamDatas()) {
        auto found = slot.streamDatas()->find(effectStreamKey(stream));
        if (found != slot.streamDatas()->end()) return found->second;
    }
    return slot.datas();
}

// Integer slots send GLint values and all other slots send floats. Counts 1 to 4 go as one vector,
// and a float count of 9 or 16 goes as a 3x3 or 4x4 matrix. Any other count goes as an array of
// scalars, so 6 floats become glUniform1fv with count 6.
void GPUImageRenderFilter::setUniformSlot(const GPUImageRenderGLAttribute& slot,
                                          const EffectNumberList& values) const {
    const auto location = static_cast<GLint>(slot.index());
    const auto count = static_cast<GLsizei>(values.size());
    if (slot.isIntegerValue()) {
        std::vector<GLint> ints;
        for (const auto& value : values)
            ints.push_back(intOf(value));
        switch (count) {
        case 1:
            glUniform1iv(location, 1, ints.data());
            break;
        case 2:
            glUniform2iv(location, 1, ints.data());
            break;
        case 3:
            glUniform3iv(location, 1, ints.data());
            break;
        case 4:
            glUniform4iv(location, 1, ints.data());
            break;
        default:
            glUniform1iv(location, count, ints.data());
            break;
        }
        return;
    }
    std::vector<GLfloat> floats;
    for (const auto& value : values)
        floats.push_back(floatOf(value));
    switch (count) {
    case 1:
        glUniform1fv(location, 1, floats.data());
        break;
    case 2:
        glUniform2fv(location, 1, floats.data());
        break;
    case 3:
        glUniform3fv(location, 1, floats.data());
        break;
    case 4:
        glUniform4fv(location, 1, floats.data());
        break;
    case 9:
        glUniformMatrix3fv(location, 1, GL_FALSE, floats.data());
        break;
    case 16:
        glUniformMatrix4fv(location, 1, GL_FALSE, floats.data());
        break;
    default:
        glUniform1fv(location, count, floats.data());
        break;
    }
}

void GPUImageRenderFilter::renderToTextureForStream(int64_t stream, const Quad& vertices,
                                                    const Quad& coordinates) {
    if (!program_) return;
    auto input = inputAt(stream, 0);
    const gfx::Size size = getOutputSizeForStream(stream);
    // The target is kept while its size stays the same and is remade when the size changes. A
    // framebuffer that cannot be made is logged and the pass is skipped.
    if (!outputFramebuffer_ || !sameSize(outputFramebuffer_->size(), size)) {
        outputFramebuffer_ = GPUImageRenderFramebuffer::framebufferWithSize(size);
        if (!outputFramebuffer_) {
            sys::logf("Effect pass of %s skipped: unusable size %g x %g", name_.c_str(), size.width,
                      size.height);
            return;
        }
    }
    // The target carries the input's origin size, not its own scaled size. A downstream node
    // therefore scales from the origin: if this node renders 540 wide at 0.5 from 1080, a
    // downstream node at scale 1 renders 1080.
    outputFramebuffer_->setOriginSize(input ? input->originSize() : gfx::Size{0, 0});
    // An empty target (a stream fed without a position-0 input) has nothing
    // to draw, and GL refuses to clear or draw into it.
    if (outputFramebuffer_->pixelWidth() == 0 || outputFramebuffer_->pixelHeight() == 0) return;

    // What each sampler reads; an input that is this pass's target is read
    // from a copy taken before the target is cleared.
    std::vector<GPUImageRenderFramebufferPtr> sources(samplers_.size());
    // A sampler's own image takes precedence over the stream input at the same index.
    for (size_t i = 0; i < samplers_.size(); ++i) {
        auto framebuffer = samplers_[i]->framebuffer();
        if (!framebuffer) framebuffer = inputAt(stream, static_cast<int64_t>(i));
        if (framebuffer && framebuffer->texture() != 0 &&
            framebuffer->texture() == outputFramebuffer_->texture())
            framebuffer = scratchCopy(*framebuffer);
        sources[i] = std::move(framebuffer);
    }

    // Sources were gathered above, before this clear, so a copy of the target still holds the
    // pixels from before the clear.
    outputFramebuffer_->activateFramebuffer();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           outputFramebuffer_->texture(), 0);
    glViewport(0, 0, outputFramebuffer_->pixelWidth(), outputFramebuffer_->pixelHeight());
    glClearColor(static_cast<float>(background_[0]), static_cast<float>(background_[1]),
                 static_cast<float>(background_[2]), static_cast<float>(background_[3]));
    glClear(GL_COLOR_BUFFER_BIT);

    program_->use();
    // These factors are for premultiplied colour, and they take effect only where blending is
    // enabled.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // Samplers without a source are left unbound for this pass.
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i]) continue;
        const int unit = static_cast<int>(i) + 1;
        glActiveTexture(getAvaliGLTextureForIndex(unit));
        glBindTexture(GL_TEXTURE_2D, sources[i]->texture());
        glUniform1i(static_cast<GLint>(samplers_[i]->index()), unit);
    }

    const gfx::Size inputSize = input ? input->size() : gfx::Size{0, 0};
    // The size uniforms are computed from the input and output sizes instead of their stored
    // values. Like every other uniform, they are set only when the slot has a non-empty list for
    // this stream.
    for (const auto& slot : uniforms_) {
        const auto values = valuesForStream(*slot, stream);
        if (!values || values->empty()) continue;
        const auto location = static_cast<GLint>(slot->index());
        const std::string& name = slot->name();
        if (name == "texelWidth") {
            glUniform1f(location, static_cast<float>(1.0 / inputSize.width));
        } else if (name == "texelHeight") {
            glUniform1f(location, static_cast<float>(1.0 / inputSize.height));
        } else if (name == "texcelStep") {
            glUniform2f(location, static_cast<float>(1.0 / inputSize.width),
                        static_cast<float>(1.0 / inputSize.height));
        } else if (name == "resolution") {
            glUniform2f(location, static_cast<float>(outputFramebuffer_->size().width),
                        static_cast<float>(outputFramebuffer_->size().height));
        } else if (name == "inputTextureSize") {
            glUniform2f(location, static_cast<float>(inputSize.width),
                        static_cast<float>(inputSize.height));
        } else {
            setUniformSlot(*slot, *values);
        }
    }

    // Unbinding the array buffer and vertex array makes the attribute pointers refer to client
    // memory. The buffers must therefore live until glDrawArrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    std::vector<std::vector<GLfloat>> buffers;
    buffers.reserve(attributes_.size());
    std::vector<GLuint> enabled;
    for (const auto& slot : attributes_) {
        const bool stored = slot->datas() && !slot->datas()->empty();
        const GLfloat* pointer = nullptr;
        GLint components = 2;
        if (stored) {
            auto& buffer = buffers.emplace_back();
            for (const auto& value : *slot->datas())
                buffer.push_back(floatOf(value));
            // Stored data is split across the four vertices: 8 values give 2 components per
            // vertex. Fewer than 4 values still give 1 component.
            components = std::max<GLint>(1, static_cast<GLint>(buffer.size() / 4));
            pointer = buffer.data();
        } else if (slot->name() == "position") {
            pointer = vertices.data();
        } else if (slot->name() == "inputTextureCoordinate") {
            pointer = coordinates.data();
        } else {
            // Attributes without data and without one of the two quad names are left disabled.
            continue;
        }
        glVertexAttribPointer(slot->index(), components, GL_FLOAT, GL_FALSE, 0, pointer);
        glEnableVertexAttribArray(slot->index());
        enabled.push_back(slot->index());
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    for (GLuint index : enabled)
        glDisableVertexAttribArray(index);
    // Counts every pass drawn, repeat passes included.
    ++passCount_;
}

// Image-backed samplers are kept; only this stream's stored inputs are dropped.
void GPUImageRenderFilter::releaseInputFramebuffersForStream(int64_t stream) {
    std::erase_if(inputFramebuffers_,
                  [stream](const GPUImageRenderInput& input) { return input.stream == stream; });
}

// Every downstream input is set before any downstream node runs. In between, this node drops its
// output unless holdOutput_ is set; downstream nodes keep the framebuffer through their inputs.
// Downstream nodes then run depth-first in connection order.
void GPUImageRenderFilter::informNextConnectionForStream(int64_t stream) {
    // Loops over a copy, so connections changed while downstream nodes run do not disturb the
    // iteration.
    const auto connections = connections_;
    for (const auto& connection : connections)
        if (connection.stream == stream && connection.filter)
            connection.filter->setInputFramebuffer(outputFramebuffer_, connection.toStream,
                                                   connection.toSamplerIndex);
    // Without holdOutput_, the next pass starts from a new framebuffer instead of drawing over the
    // one handed downstream.
    if (!holdOutput_) outputFramebuffer_.reset();
    for (const auto& connection : connections)
        if (connection.stream == stream && connection.filter)
            connection.filter->newFrameReadyForStream(connection.toStream,
                                                      connection.toSamplerIndex);
}
