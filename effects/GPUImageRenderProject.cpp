/*
 * Holds the parsed project table in a process-wide singleton guarded by sharedMutex and turns a
 * project's entry into a runnable GPUImageRenderProcess. buildWithContext makes the singleton
 * once, building the program registry and parsing the table; shareProject and invalidate read and
 * drop it. buildProcess makes one node per table entry with a program, picks the output node,
 * wires the connections once every node exists, and binds the adjustments. The static helpers
 * build a fresh process for each call and run it synchronously, so without a built singleton they
 * get nullptr and run nothing.
 */
#include "effects/GPUImageRenderProject.h"

#include "effects/GPUImageRenderSource.h"
#include "effects/tables/EffectTables.h"
#include "engine/shaders/TableText.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/PhotoLibrary.h"

#include <charconv>
#include <mutex>

namespace {

std::mutex sharedMutex;
// Kept to the end of the process, like the registry it builds.
std::shared_ptr<GPUImageRenderProject>& sharedProject =
    *new std::shared_ptr<GPUImageRenderProject>();

// nullptr both when the key is missing and when its value is of another type.
const sys::Dictionary* dictionaryMember(const sys::Dictionary& dictionary, std::string_view key) {
    const sys::Value* found = dictionary.find(key);
    return found ? found->dictionary() : nullptr;
}

// nullptr both when the key is missing and when its value is not an array.
const sys::Array* arrayMember(const sys::Dictionary& dictionary, std::string_view key) {
    const sys::Value* found = dictionary.find(key);
    return found ? found->array() : nullptr;
}

// The first member of a one-member table entry.
const sys::Dictionary::Entry* firstMember(const sys::Value& entry) {
    const sys::Dictionary* dictionary = entry.dictionary();
    if (dictionary == nullptr || dictionary->empty()) return nullptr;
    return &*dictionary->begin();
}

// Each setting is a one-member table whose value must be an array. For scale, [{"0": 0.5}, {"x":
// 2}] sets scale 0.5 on stream 0 and skips the second, whose key is not a whole number; a factor
// that is not a number gives 1.0.
void applySettings(GPUImageRenderFilter& node, const sys::Array& settings) {
    for (const auto& entry : settings) {
        const auto* member = firstMember(entry);
        if (member == nullptr || member->second.array() == nullptr) continue;
        const sys::Array& value = *member->second.array();
        if (member->first == "scale") {
            for (const auto& scale : value) {
                const auto* factor = firstMember(scale);
                if (factor == nullptr) continue;
                int64_t stream = 0;
                const auto& key = factor->first;
                const auto [end, error] =
                    std::from_chars(key.data(), key.data() + key.size(), stream);
                if (error != std::errc() || end != key.data() + key.size()) continue;
                node.setScale(factor->second.floatValue().value_or(1.0f), stream);
            }
        } else if (member->first == "backgroundColor" && value.size() >= 4) {
            // The first four values are passed in order; extra ones are ignored and non-numbers
            // become 0.
            node.setBackground(value[0].floatValue().value_or(0), value[1].floatValue().value_or(0),
                               value[2].floatValue().value_or(0),
                               value[3].floatValue().value_or(0));
        }
    }
}

GPUImageRenderFilterPtr buildNode(const std::string& name, const sys::Dictionary& definition) {
    // The program name goes in as an optional string, so a program value that is not a string
    // passes nullopt.
    auto node = GPUImageRenderFilter::create(name, definition.get("program").stringValue());
    // Attributes and uniforms whose value is not an array are skipped; a sampler whose value is
    // not a string gets an empty image name.
    if (const auto* attributes = arrayMember(definition, "attributes"))
        for (const auto& entry : *attributes)
            if (const auto* member = firstMember(entry); member && member->second.array())
                node->setAttribute(member->first, effectNumbersFromArray(*member->second.array()));
    if (const auto* uniforms = arrayMember(definition, "uniforms"))
        for (const auto& entry : *uniforms)
            if (const auto* member = firstMember(entry); member && member->second.array())
                node->setUniform(member->first, effectNumbersFromArray(*member->second.array()));
    if (const auto* samplers = arrayMember(definition, "samplers"))
        for (const auto& entry : *samplers)
            if (const auto* member = firstMember(entry))
                node->setSampler(member->first, member->second.stringValue().value_or(""));
    // Connections and inputs are stored raw: the first are resolved in buildProcess once every
    // node exists, the second are read by the process on each pass.
    if (const auto* connections = arrayMember(definition, "connections"))
        node->setTempConnections(*connections);
    if (const auto* settings = arrayMember(definition, "settings")) applySettings(*node, *settings);
    if (const auto* inputs = arrayMember(definition, "inputs")) node->setTempInputs(*inputs);
    return node;
}

} // namespace

const std::vector<std::string>& GPUImageRenderProject::allProjects() {
    // Built on first call and never changed afterwards.
    static const std::vector<std::string> list = {"passthrough_effect", "gaussianblur_effect",
                                                  "sharpen_effect",     "contrast_effect",
                                                  "binarization",       "sketch_effect",
                                                  "waterblack_effect",  "pixellation_effect",
                                                  "gray_effect",        "colorInvert_effect",
                                                  "smoothtoon",         "vignette_effect",
                                                  "relie_effect",       "scrap_blur",
                                                  "bilateral",          "kuwahara",
                                                  "laplacian",          "emboss",
                                                  "convolution",        "cgacolorspace",
                                                  "halftone",           "polkadot"};
    return list;
}

void GPUImageRenderProject::buildWithContext(const std::shared_ptr<gles::Context>& context) {
    {
        std::lock_guard lock(sharedMutex);
        // Returns early, under the lock, when a singleton already exists.
        if (sharedProject) return;
    }
    // create runs outside the lock, so the mutex is not held while the registry and table are
    // built; if two callers race, both may build and only the first one stored is kept.
    auto made = create(context);
    if (!made) return;
    std::lock_guard lock(sharedMutex);
    if (!sharedProject) sharedProject = std::move(made);
}

std::shared_ptr<GPUImageRenderProject> GPUImageRenderProject::shareProject() {
    std::lock_guard lock(sharedMutex);
    return sharedProject;
}

void GPUImageRenderProject::invalidate() {
    std::shared_ptr<GPUImageRenderProject> dropped;
    // `dropped` is declared before `lock`, so the old project is destroyed after the mutex is
    // released; a later buildWithContext builds a new one.
    std::lock_guard lock(sharedMutex);
    dropped = std::move(sharedProject);
    sharedProject.reset();
}

std::shared_ptr<GPUImageRenderProject>
GPUImageRenderProject::create(const std::shared_ptr<gles::Context>& context) {
    if (!context) return nullptr;
    // The program registry is built on the same context before the table is parsed.
    GPUImageRenderSource::buildWithContext(context);
    std::shared_ptr<GPUImageRenderProject> made(new GPUImageRenderProject());
    made->loadProjections();
    return made;
}

void GPUImageRenderProject::loadProjections() { loadProjectionsFromText(effectProjectTableText()); }

void GPUImageRenderProject::loadProjectionsFromText(std::string_view text) {
    // The text is normalised before parsing. A parse error and a root that is not an object both
    // end here, leaving projectionDicts_ empty so buildProcess refuses to run.
    auto parsed = sys::JSON::parse(normalisedTableText(text));
    if (!parsed || !parsed->isDictionary()) {
        const std::string error = parsed ? std::string("the project table is not an object")
                                         : parsed.error().description();
        sys::logf("GPUImageRender Projection Build Fail! Step 0. -- %s", error.c_str());
        projectionDicts_.reset();
        return;
    }
    projectionDicts_ = *parsed->dictionary();
}

GPUImageRenderProcessPtr GPUImageRenderProject::buildProcess(const std::string& name) const {
    if (!projectionDicts_) {
        sys::logf("Fail! GPUImageRenderProject has not build!");
        return nullptr;
    }
    auto process = std::make_shared<GPUImageRenderProcess>();
    std::vector<GPUImageRenderFilterPtr> nodes;
    GPUImageRenderFilterPtr output;
    int64_t outputStream = 0;
    const sys::Array* adjusts = nullptr;
    // A name not in the table leaves the node list empty and ends at the no-output check below.
    // Members are taken in the dictionary's iteration order, which sets the node order the process
    // walks.
    if (const sys::Dictionary* project = dictionaryMember(*projectionDicts_, name)) {
        for (const auto& [key, value] : *project) {
            // filter_adjusts is the one key that is not a node; it is kept for after the wiring.
            if (key == "filter_adjusts" && value.array()) {
                adjusts = value.array();
                continue;
            }
            const sys::Dictionary* definition = value.dictionary();
            if (definition == nullptr || !definition->contains("program")) {
                sys::logf("Error! No program for filter %s", key.c_str());
                continue;
            }
            auto node = buildNode(key, *definition);
            // The first node in order with an outputs array is the output node; its stream is the
            // first element, 0 for an empty array or a non-integer. A later node with outputs
            // stays an ordinary node.
            if (const auto* outputs = arrayMember(*definition, "outputs"); outputs && !output) {
                output = node;
                outputStream = outputs->empty() ? 0 : (*outputs)[0].int64Value().value_or(0);
            }
            nodes.push_back(std::move(node));
        }
    }
    if (!output) {
        sys::logf("No output filter to configure. Processing stop!");
        return nullptr;
    }
    auto nodeNamed = [&nodes](const std::string& wanted) -> GPUImageRenderFilterPtr {
        for (const auto& node : nodes)
            if (node->name() == wanted) return node;
        return nullptr;
    };
    // Wiring runs after every node is built so a connection can name a node that comes later in
    // the table. Each connection is {targetName: [n0, n1, n2]}; fewer than three numbers skips it,
    // and non-integers become 0.
    for (const auto& node : nodes) {
        for (const auto& entry : node->tempConnections()) {
            const auto* member = firstMember(entry);
            if (member == nullptr) continue;
            auto target = nodeNamed(member->first);
            if (!target) {
                sys::logf("Cannot find filter name:%s!", member->first.c_str());
                continue;
            }
            const sys::Array* numbers = member->second.array();
            if (numbers == nullptr || numbers->size() < 3) continue;
            node->connectToFilter(target, (*numbers)[0].int64Value().value_or(0),
                                  (*numbers)[1].int64Value().value_or(0),
                                  (*numbers)[2].int64Value().value_or(0));
        }
    }
    process->setProjectName(name);
    process->setOutputFilter(output);
    process->setAllFilters(nodes);
    process->setOutputStream(outputStream);
    // Targets are bound before setFilterAdjusts, which applies each default at once, so the
    // defaults reach the right nodes. A target naming no node of this project is bound to the
    // process itself, as a GPUImageRenderFilterDelegate.
    if (adjusts && !adjusts->empty()) {
        std::vector<std::shared_ptr<FilterAdjust>> list;
        for (const auto& entry : *adjusts) {
            auto adjust = FilterAdjust::initWithDictionary(entry);
            // An entry that FilterAdjust cannot be made from is dropped.
            if (!adjust) continue;
            for (const auto& target : adjust->targets()) {
                if (auto node = nodeNamed(target->filterName()))
                    target->setFilter(node);
                else
                    target->setFilter(process);
            }
            list.push_back(std::move(adjust));
        }
        process->setFilterAdjusts(std::move(list));
    }
    return process;
}

GPUImageRenderProcessPtr
GPUImageRenderProject::createAdjustProcessWithName(const std::optional<std::string>& name) {
    // Same as createProcessWithName; there is no separate path for adjustments.
    return createProcessWithName(name);
}

GPUImageRenderProcessPtr
GPUImageRenderProject::createProcessWithName(const std::optional<std::string>& name) {
    if (!name) return nullptr;
    // The singleton is copied out under the lock, so the build below keeps the project alive even
    // if invalidate runs meanwhile.
    auto project = shareProject();
    if (!project) {
        sys::logf("Fail! GPUImageRenderProject has not build!");
        return nullptr;
    }
    return project->buildProcess(*name);
}

GPUImageRenderFramebufferPtr
GPUImageRenderProject::copyFramebuffer(const GPUImageRenderFramebufferPtr& framebuffer) {
    if (!framebuffer) return nullptr;
    // A passthrough run of the one framebuffer. The result is taken from the framebuffer callback,
    // which has run by the time processFramebuffers returns. copy stays nullptr when the project
    // is missing or nothing was delivered.
    auto process = createProcessWithName(std::string("passthrough_effect"));
    if (!process) return nullptr;
    GPUImageRenderProcess::Inputs inputs{framebuffer};
    GPUImageRenderFramebufferPtr copy;
    process->processFramebuffers(
        inputs, nullptr, nullptr,
        [&copy](GPUImageRenderFramebufferPtr made) { copy = std::move(made); }, nullptr);
    return copy;
}

void GPUImageRenderProject::processFramebuffers(
    GPUImageRenderProcess::Inputs& inputs, const std::string& project,
    const GPUImageRenderProcess::PixelsCallback& outputPixels,
    const GPUImageRenderProcess::ImageCallback& outputImage,
    const GPUImageRenderProcess::FramebufferCallback& outputFramebuffer,
    const GPUImageRenderFramebufferPtr& toFramebuffer) {
    if (auto process = createProcessWithName(project))
        process->processFramebuffers(inputs, outputPixels, outputImage, outputFramebuffer,
                                     toFramebuffer);
}

void GPUImageRenderProject::processThumbnail(const gfx::ImagePtr& image,
                                             const std::function<void()>& completion) {
    if (image) {
        // The image is uploaded once and the same framebuffer is fed to every effect. Each effect
        // gets its own one-element inputs list, since a run may replace element 0. A null image or
        // failed upload runs nothing, but the completion is still called.
        auto framebuffer = GPUImageRenderFramebuffer::framebufferWithImage(image);
        for (const auto& name : allProjects()) {
            auto process = createProcessWithName(name);
            if (!process || !framebuffer) continue;
            GPUImageRenderProcess::Inputs inputs{framebuffer};
            process->processFramebuffers(
                inputs, nullptr,
                [](gfx::ImagePtr result) {
                    if (!result) return;
                    // Saving is queued on the main queue and not awaited, so the completion can
                    // run before any image is saved; a failed save is only logged.
                    sys::Queue::main().async([result] {
                        if (auto saved = ui::PhotoLibrary::saveImage(*result); !saved)
                            sys::logf("Effect thumbnail not saved: %s",
                                      saved.error().description().c_str());
                    });
                },
                nullptr, nullptr);
        }
    }
    if (completion) completion();
}
