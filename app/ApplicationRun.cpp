/*
 * Starts the program in steps and ends it with a final save. First it locks the home folder, then
 * makes the temporary folder, registers the coded classes, installs a handler that refuses
 * rotation, and creates the SDL window host. If any of those steps fails, refuseStart is called,
 * which logs, may show an alert, and exits with 1. Once the delegate is launched, the host's loop
 * runs, or a single settled frame is drawn to a PNG instead. Afterwards saveBeforeExit waits for
 * the painting to reach the disk. That wait, the readiness checks and the one-frame render all
 * poll through turnMainLoopUntil.
 */
#include "app/ApplicationRun.h"

#include "app/AppDelegate.h"
#include "app/PXCanvasViewController.h"
#include "base/DeviceData.h"
#include "base/WindowLimits.h"
#include "canvas/WDCanvas.h"
#include "document/CodedClasses.h"
#include "document/WDDocument.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/Error.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/View.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace {

// Seconds the start-up may take to show its painting, and the final save
// to reach the disk.
constexpr double kStartupLimit = 60;
constexpr double kSaveLimit = 120;

// The desktop window keeps the shape the person gave it: a turn of the
// interface is refused, and a landscape painting fits into a tall window.
std::optional<sys::Error> refuseRotation(uint64_t mask) {
    // Installed as the orientation request handler, so every rotation request gets this error; the
    // refusal is logged at debug level only.
    sys::logDebugf("rotation to mask %llu refused: the window keeps its shape",
                   static_cast<unsigned long long>(mask));
    return sys::Error::make("SDLHost", 1, "the desktop window does not rotate");
}

int renderOneFrame(host::SDLHost& host, AppDelegate& delegate, const std::filesystem::path& path) {
    // Exit status 1 if the main screen is not ready within 60 seconds.
    if (!turnMainLoopUntil([&] { return isApplicationReady(delegate); }, kStartupLimit)) {
        sys::logError("pentimo: the painting did not open");
        return 1;
    }
    // The wait for animations to stop ignores its result, so after the limit the frame is drawn
    // anyway.
    turnMainLoopUntil([] { return !ui::View::hasRunningAnimations(); }, kStartupLimit);
    // Reading back, PNG encoding and the atomic write each stop with status 1 on failure; 0 means
    // the file was written.
    auto frame = host.drawFrameAndReadBack();
    if (!frame) {
        sys::logErrorf("pentimo: %s", frame.error().description().c_str());
        return 1;
    }
    auto png = (*frame)->encodePNG();
    if (!png) {
        sys::logError("pentimo: cannot encode the frame");
        return 1;
    }
    if (auto error = sys::FileIO::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
        sys::logErrorf("pentimo: cannot write %s: %s", path.c_str(), error->description().c_str());
        return 1;
    }
    return 0;
}

} // namespace

void prepareApplicationProcess() { registerCodedClasses(); }

sys::Expected<sys::FolderLock> holdHome() { return sys::FolderLock::acquire(sys::Paths::home()); }

std::optional<sys::Error> prepareTemporaryFolder() {
    try {
        (void)sys::Paths::temporary();
        return std::nullopt;
    } catch (const std::system_error& error) {
        return sys::Error::make("Paths", error.code().value(),
                                std::string(error.what()) + " (in the system's temporary folder " +
                                    "nor in " + sys::Paths::caches().string() + ")");
    }
}

std::pair<std::string, std::string> homeInUseAlert(const std::filesystem::path& home) {
    return {sys::localized("Pentimo is already running"),
            sys::localized("Another copy of Pentimo is using this folder:") + "\n" + home.string() +
                "\n" + sys::localized("Close it first, then start Pentimo again.")};
}

std::pair<std::string, std::string> startRefusedAlert(StartStep step, const sys::Error& error,
                                                      const std::filesystem::path& home) {
    // A lock error from another running copy gets the in-use alert; any other Home failure, such
    // as a folder that cannot be written, falls through to the general message.
    if (step == StartStep::Home && error.domain == sys::FolderLock::kErrorDomain)
        return homeInUseAlert(home);
    // The reason in the words the system gave, without the log's error code.
    const auto stated = error.userInfo.find("description");
    // A "description" entry in userInfo is preferred over reason().
    const std::string reason = stated != error.userInfo.end() ? stated->second : error.reason();
    std::string message;
    switch (step) {
    case StartStep::Home:
        message = sys::localized("Pentimo cannot use its folder:") + "\n" + home.string() + "\n" +
                  reason + "\n" +
                  sys::localized("Make it a folder you can write to, then start Pentimo again.");
        break;
    case StartStep::TemporaryFolder:
        message = sys::localized("Pentimo cannot make its temporary folder:") + "\n" + reason;
        break;
    case StartStep::Window:
        message = sys::localized("Pentimo cannot open its window:") + "\n" + reason;
        break;
    }
    return {sys::localized("Pentimo cannot start"), message};
}

int refuseStart(const char* program, StartStep step, const sys::Error& error, bool showAlert) {
    // Logged every time; the desktop alert appears only when showAlert is set, and the answer is
    // always 1.
    const auto [title, message] = startRefusedAlert(step, error, sys::Paths::home());
    sys::logErrorf("%s: %s\n%s", program, title.c_str(), message.c_str());
    if (showAlert) host::SDLHost::showStartupAlert(title, message);
    return 1;
}

bool turnMainLoopUntil(const std::function<bool()>& done, double seconds) {
    // The deadline uses steady_clock, so changes to the wall clock neither stretch nor cut the
    // wait; 60 becomes 60 seconds of real time.
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
    auto& loop = sys::RunLoop::main();
    // done() is checked before the deadline, so a condition already true answers true even with 0
    // seconds; when runOnce finds no work the thread yields before polling again.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        if (!loop.runOnce()) std::this_thread::yield();
    }
    return true;
}

bool isMainScreenReady(const PXCanvasViewController& controller) {
    // Ready needs a painting, a canvas, that canvas showing the very same painting, and the screen
    // in editing mode.
    return controller.painting() && controller.canvas() &&
           controller.canvas()->painting() == controller.painting() && controller.isEditing();
}

bool isApplicationReady(const AppDelegate& delegate) {
    const auto& controller = delegate.canvasViewController();
    return controller && isMainScreenReady(*controller);
}

bool saveBeforeExit(AppDelegate& delegate, double seconds) {
    const auto& controller = delegate.canvasViewController();
    if (!controller) return true;
    // Empty until the save answers, so "no answer yet" stays distinct from an answer of false.
    std::optional<bool> saved;
    controller->saveDocument([&saved](bool success) { saved = success; });
    if (!turnMainLoopUntil([&] { return saved.has_value(); }, seconds)) {
        sys::log("the painting could not be saved in time");
        return false;
    }
    // A save that found nothing left to write (an earlier one covered it)
    // answers NO; what counts is that nothing is left unsaved.
    const auto& document = controller->document();
    // Counts as saved when the save succeeded, there is no document, or nothing is left unsaved;
    // otherwise the document's last error is logged if it has one, and the answer is false.
    if (*saved || !document || !document->hasUnsavedChanges()) return true;
    if (auto error = document->lastError())
        sys::logf("the painting could not be saved: %s", error->description().c_str());
    return false;
}

int runApplication(const ApplicationRunOptions& options) {
    // A start run to draw one frame has nobody at the window to answer an
    // alert: the terminal alone hears why it stops.
    const bool showAlert = !options.renderOneFrame;
    // Held until the process ends, after the final save.
    auto home = holdHome();
    // The lock lives in `home` until this function returns, which is after the final save.
    if (!home) return refuseStart("pentimo", StartStep::Home, home.error(), showAlert);
    if (auto error = prepareTemporaryFolder())
        return refuseStart("pentimo", StartStep::TemporaryFolder, *error, showAlert);
    prepareApplicationProcess();
    DeviceData::setOrientationRequestHandler(refuseRotation);
    host::SDLHostOptions hostOptions;
    hostOptions.title = "Pentimo";
    hostOptions.minimumSize = kMinimumWindowSize;
    auto made = host::SDLHost::create(hostOptions);
    if (!made) return refuseStart("pentimo", StartStep::Window, made.error(), showAlert);
    host::SDLHost& host = **made;
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    // In one-frame mode the host loop never runs; the status comes from the render.
    int status = options.renderOneFrame ? renderOneFrame(host, *delegate, *options.renderOneFrame)
                                        : host.run();
    // Quitting loses nothing: the process ends only once the painting is
    // on disk, or once the person chose to quit without it.
    const auto& controller = delegate->canvasViewController();
    // When the person chose to quit without saving, the final save is skipped.
    if (controller && controller->quitsWithoutSaving()) return status;
    // A failed final save turns a success status into 1 but keeps any earlier nonzero status.
    if (!saveBeforeExit(*delegate, kSaveLimit) && status == 0) status = 1;
    return status;
}
