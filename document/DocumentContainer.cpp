/*
 * Manages one document file: it maps extensions to types, counts changes against the last saved
 * count, schedules autosaves, and opens, saves and closes through a serial file access queue.
 * Every open, save and close reports back on the main queue. A save takes its change-count token
 * and contents on the calling thread, writes through writeSafely on the file queue, and on success
 * marks that token saved. The quietScheduled_, autosaveDue_ and savesInFlight_ fields coordinate
 * autosaves: an unwaited autosave that cannot start is marked due, and the tracked completion of
 * the running save retries it.
 */
#include "document/DocumentContainer.h"

#include "platform/sys/DurableFiles.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/RunLoop.h"

#include <algorithm>
#include <cctype>

namespace {

// Atomic, so setApplicationActive and isApplicationActive need no lock.
std::atomic<bool> gApplicationActive{true};
std::mutex gHookMutex;
// Guarded by gHookMutex. noteSaveStep copies the hook under the lock and calls the copy after
// releasing it, so a hook may call setSaveStepHook without deadlocking.
DocumentContainer::SaveStep gSaveStepHook;

struct TypeName {
    std::string_view extension;
    std::string_view type;
};

// Both lookups take the first match in this order. typeForPath matches by extension, and
// extensionForType gives the earlier of the two packed extensions for the packed type and "jpg"
// for public.jpeg.
constexpr TypeName kTypes[] = {
    {"pentimo_unpacked", DocumentContainer::kFolderType},
    // A packed painting is written as ".daubery"; ".pentimo" is still read.
    {"daubery", DocumentContainer::kPackedType},
    {"pentimo", DocumentContainer::kPackedType},
    {"png", "public.png"},
    {"jpg", "public.jpeg"},
    {"jpeg", "public.jpeg"},
    {"psd", "com.adobe.photoshop-image"},
};

// Goes through unsigned char because std::tolower on a negative char value is undefined.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

sys::Error fileError(const std::error_code& code, const std::filesystem::path& path) {
    auto error = sys::Error::make("FileIO", code.value(), code.message());
    error.userInfo["path"] = path.string();
    return error;
}

// Every regular file below the folder, made durable, then the folder.
std::optional<sys::Error> syncTree(const std::filesystem::path& folder) {
    std::error_code code;
    // The loop ends at the first error code, and that error is reported after the loop; a failing
    // file sync returns at once instead.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end;
         it.increment(code)) {
        // An error from is_regular_file also lands in code, so it ends the loop and is reported as
        // a folder error.
        if (it->is_regular_file(code)) {
            if (auto error = sys::DurableFiles::syncFile(it->path())) return error;
        }
    }
    if (code) return fileError(code, folder);
    return sys::DurableFiles::syncFolder(folder);
}

} // namespace

DocumentContainer::DocumentContainer(std::filesystem::path fileURL)
    : fileURL_(std::move(fileURL)) {}

// Cancels any delayed quiet or due autosave registered with this object as target, so none of them
// fires after destruction.
DocumentContainer::~DocumentContainer() { sys::RunLoop::main().cancelPerforms(this); }

std::string DocumentContainer::typeForPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // extension() keeps the leading dot. A path without an extension compares as empty, matches no
    // entry and gives an empty type.
    if (!extension.empty()) extension.erase(0, 1);
    extension = lowered(extension);
    for (const auto& entry : kTypes)
        if (entry.extension == extension) return std::string(entry.type);
    return {};
}

std::string DocumentContainer::extensionForType(std::string_view type) {
    for (const auto& entry : kTypes)
        if (entry.type == type) return std::string(entry.extension);
    return {};
}

// The file name without its last extension; "My.art.png" shows as "My.art".
std::string DocumentContainer::displayName() const { return fileURL_.stem().string(); }

// Only Done raises the count; every other kind marks the current count as saved.
void DocumentContainer::updateChangeCount(ChangeKind kind) {
    if (kind == ChangeKind::Done) {
        ++changeCount_;
        // The wait counts from the oldest unsaved change: later changes
        // join the save already on its way instead of putting it off.
        if (!quietScheduled_ && !autosaveDue_) scheduleQuietAutosave();
    } else {
        savedCount_ = changeCount_.load();
    }
}

void DocumentContainer::scheduleQuietAutosave() {
    // weak_from_this is empty when no shared_ptr owns the object, and then nothing is scheduled.
    // The closure keeps only a weak reference, so a pending autosave never keeps the document
    // alive.
    std::weak_ptr<sys::Object> weak = weak_from_this();
    if (weak.expired()) return;
    // Set before the delay so that further changes do not start a second timer. The closure clears
    // it before saving, so a change made during that save can schedule the next one.
    quietScheduled_ = true;
    sys::RunLoop::main().performAfterDelay(this, "quietAutosave", kQuietAutosaveDelay, [weak] {
        if (auto self = std::static_pointer_cast<DocumentContainer>(weak.lock())) {
            self->quietScheduled_ = false;
            self->quietAutosave();
        }
    });
}

// When a save is running or canAutosaveNow refuses, this only sets autosaveDue_. autosaveIfDue
// picks the flag up, and every tracked save's completion calls autosaveIfDue.
void DocumentContainer::quietAutosave() {
    if (!hasUnsavedChanges()) return;
    if (isSaving() || !canAutosaveNow()) {
        autosaveDue_ = true;
        return;
    }
    autosaveWithCompletionHandler(nullptr);
}

void DocumentContainer::autosaveIfDue() {
    if (!autosaveDue_) return;
    std::weak_ptr<sys::Object> weak = weak_from_this();
    if (weak.expired()) return;
    // Outside the gesture's or the save's own notification, and after
    // whatever else that turn does.
    sys::RunLoop::main().performAfterDelay(this, "dueAutosave", 0, [weak] {
        auto self = std::static_pointer_cast<DocumentContainer>(weak.lock());
        if (!self || !self->autosaveDue_) return;
        // Cleared before the retry; quietAutosave sets it again if the save still cannot start.
        self->autosaveDue_ = false;
        self->quietAutosave();
    });
}

// Raises the in-flight count now and lowers it when the save reports, before the caller's handler
// runs; afterwards it runs any due autosave. The wrapper holds a strong reference, so the document
// lives until the report.
DocumentContainer::CompletionHandler DocumentContainer::trackSave(CompletionHandler handler) {
    ++savesInFlight_;
    auto self = std::static_pointer_cast<DocumentContainer>(shared_from_this());
    return [self, handler = std::move(handler)](bool success) {
        --self->savesInFlight_;
        if (handler) handler(success);
        self->autosaveIfDue();
    };
}

bool DocumentContainer::hasUnsavedChanges() const {
    return changeCount_.load() != savedCount_.load();
}

// The operation is ignored, and the token is the change count at the moment the save's contents
// are taken.
int64_t DocumentContainer::changeCountTokenForSaveOperation(SaveOperation) const {
    return changeCount_.load();
}

// A save that took token 5 while changes reached 7 leaves savedCount_ at 5, so hasUnsavedChanges
// stays true.
void DocumentContainer::updateChangeCountWithToken(int64_t token, SaveOperation) {
    // Changes made while the save ran stay unsaved.
    savedCount_ = token;
}

// A file access task ends by handing everything it holds (the document, the
// caller's handler, the contents) to the main queue: the last reference to
// a document may be among them, and its painting's GL resources can only be
// released on the main thread, where the GL context is.
void DocumentContainer::openWithCompletionHandler(CompletionHandler handler) {
    auto self = std::static_pointer_cast<DocumentContainer>(shared_from_this());
    fileAccessQueue().async([self, handler = std::move(handler)]() mutable {
        // Puts back or removes leftovers of an interrupted save before reading.
        recoverLocation(self->fileURL_);
        auto error = self->readFromURL(self->fileURL_);
        if (error) self->handleError(*error, false);
        sys::Queue::main().async(
            [self = std::move(self), handler = std::move(handler), ok = !error] {
                // Only a successful read moves the state to Normal. After a failed read the state
                // is unchanged and lastError holds the error.
                if (ok) self->setDocumentState(State::Normal);
                if (handler) handler(ok);
            });
    });
}

void DocumentContainer::setDocumentState(State state) {
    // Nothing is posted when the state does not change.
    if (state == state_) return;
    state_ = state;
    sys::NotificationCenter::defaultCenter().post(
        sys::Notification(std::string(DocumentStateChangedNotification), this));
}

void DocumentContainer::closeWithCompletionHandler(CompletionHandler handler) {
    auto self = std::static_pointer_cast<DocumentContainer>(shared_from_this());
    auto finish = [self, handler = std::move(handler)](bool success) {
        // Wait for every file access still queued before reporting.
        self->fileAccessQueue().async([self, handler, success]() mutable {
            sys::Queue::main().async(
                [self = std::move(self), handler = std::move(handler), success] {
                    self->setDocumentState(State::Closed);
                    if (handler) handler(success);
                });
        });
    };
    // The save runs with finish as a waited-for handler, which skips the isSaving deferral in
    // autosaveWithCompletionHandler.
    if (hasUnsavedChanges())
        autosaveWithCompletionHandler(finish);
    else
        finish(true);
}

void DocumentContainer::saveToURL(const std::filesystem::path& url, SaveOperation operation,
                                  CompletionHandler handler) {
    // The handler is wrapped before anything can fail, so even the early failure below lowers the
    // in-flight count through the wrapper.
    handler = trackSave(std::move(handler));
    auto self = std::static_pointer_cast<DocumentContainer>(shared_from_this());
    // The token and contents are both taken here, before the write is queued, so changes made
    // during the write still count as unsaved afterwards.
    const int64_t token = changeCountTokenForSaveOperation(operation);
    auto contents = contentsForType(fileType());
    if (!contents) {
        handleError(contents.error(), false);
        // A failure is also reported asynchronously on the main queue, like every other outcome.
        sys::Queue::main().async([handler] {
            if (handler) handler(false);
        });
        return;
    }
    fileAccessQueue().async(
        [self, url, operation, token, handler, contents = std::move(contents.value())]() mutable {
            auto error = self->writeSafely(contents, url, operation);
            if (error)
                self->handleError(*error, false);
            else
                self->updateChangeCountWithToken(token, operation);
            sys::Queue::main().async([self = std::move(self), handler = std::move(handler),
                                      contents = std::move(contents), ok = !error]() mutable {
                // Drops this closure's references to the document and contents on the main queue
                // before the handler runs; the trackSave wrapper in the handler holds its own
                // reference until it finishes.
                self.reset();
                contents = {};
                if (handler) handler(ok);
            });
        });
}

void DocumentContainer::autosaveWithCompletionHandler(CompletionHandler handler) {
    if (!hasUnsavedChanges()) {
        // With nothing to save the result is success, still reported asynchronously.
        if (handler) sys::Queue::main().async([handler] { handler(true); });
        return;
    }
    // An autosave nobody waits for never runs beside another save: it
    // follows when that one ends.
    if (!handler && isSaving()) {
        autosaveDue_ = true;
        return;
    }
    saveToURL(fileURL_, SaveOperation::ForOverwriting, std::move(handler));
}

std::optional<sys::Error>
DocumentContainer::writeContents(const Contents& contents, const std::filesystem::path& url,
                                 SaveOperation, const std::optional<std::filesystem::path>&) {
    // Without bytes this version fails with code 1.
    if (!contents.bytes) return sys::Error::make("DocumentContainer", 1, "no contents");
    auto stream = sys::FileOutputStream::open(url, sys::FileOutputStream::Mode::Exclusive);
    if (!stream) return stream.error();
    if (auto error = (*stream)->write(*contents.bytes)) return error;
    if (auto error = (*stream)->close()) return error;
    // Reached only after both the write and the close succeed.
    noteSaveStep("file " + url.string());
    return std::nullopt;
}

// The second argument is ignored. The newest error replaces any earlier one under errorMutex_,
// because calls come from the file queue as well as from the saving thread.
void DocumentContainer::handleError(const sys::Error& error, bool) {
    // The technical record, for developers: whoever shows the failure to
    // the person words it for them (the main screen's alerts and lines).
    sys::logDebugf("%s", error.description().c_str());
    std::lock_guard lock(errorMutex_);
    lastError_ = error;
}

std::optional<sys::Error> DocumentContainer::lastError() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

std::optional<sys::Error> DocumentContainer::writeSafely(const Contents& contents,
                                                         const std::filesystem::path& url,
                                                         SaveOperation operation) {
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::path parent = url.parent_path();
    // Missing parent folders are created first; an existing parent is no error.
    fs::create_directories(parent, code);
    if (code) return fileError(code, parent);
    // existed chooses between an exchange with the old file and a plain rename. The error codes
    // from these exists checks are not inspected.
    const bool existed = fs::exists(url, code);
    std::optional<fs::path> original;
    // The current file, if it exists, is passed to writeContents as the original, even when url is
    // a different location.
    if (fs::exists(fileURL_, code)) original = fileURL_;

    fs::path temporary;
    // Contents with files get a temporary sibling folder; byte contents get a temporary sibling
    // path that writeContents creates.
    if (contents.files) {
        auto made = sys::DurableFiles::createTemporarySiblingFolder(url);
        if (!made) return made.error();
        temporary = *made;
    } else {
        temporary = sys::DurableFiles::temporarySibling(url);
    }
    auto discard = [&temporary] {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
    };
    if (auto error = writeContents(contents, temporary, operation, original)) {
        discard();
        return error;
    }
    // Syncs before publishing. A byte file is synced itself, and a folder is either synced only as
    // a folder when writesDurableFiles() is true, or synced file by file through syncTree.
    if (auto error = !contents.files        ? sys::DurableFiles::syncFile(temporary)
                     : writesDurableFiles() ? sys::DurableFiles::syncFolder(temporary)
                                            : syncTree(temporary)) {
        discard();
        return error;
    }
    if (existed) {
        // After the exchange, temporary names the old version, which discard then removes.
        if (auto error = sys::DurableFiles::exchange(temporary, url)) {
            discard();
            return error;
        }
        // The location holds the new version from here on; the old one only
        // waits to be removed.
        if (auto error = sys::DurableFiles::syncFolder(parent)) return error;
        noteSaveStep("swapped");
        discard();
    } else {
        // With no file at url, a rename moves the temporary into place.
        fs::rename(temporary, url, code);
        if (code) {
            discard();
            return fileError(code, url);
        }
    }
    // Syncing the parent makes the rename or the removal of the old version durable; after an
    // exchange this is the second sync of the folder.
    return sys::DurableFiles::syncFolder(parent);
}

// A failure of recoverAside is only logged and the cleanup goes on. The cleanup removes entries
// named with a dot, the file name and a dot that isTemporaryName accepts, such as ".A.png." names
// for "A.png".
void DocumentContainer::recoverLocation(const std::filesystem::path& url) {
    if (auto recovered = sys::DurableFiles::recoverAside(url); !recovered)
        sys::logf("%s", recovered.error().description().c_str());
    namespace fs = std::filesystem;
    std::error_code code;
    const std::string prefix = "." + url.filename().string() + ".";
    for (fs::directory_iterator it(url.parent_path(), code), end; !code && it != end;
         it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && sys::DurableFiles::isTemporaryName(name)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

void DocumentContainer::removeStaleTemporaries(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code code;
    std::vector<fs::path> stale;
    // Paths are collected first and removed only after iteration ends, so no removal happens while
    // the directory iterator is running.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        if (sys::DurableFiles::isTemporaryName(it->path().filename())) stale.push_back(it->path());
    for (const auto& path : stale) {
        const std::string name = path.filename().string();
        // An aside (".<original>.aside") may be the only copy of its
        // original: recoverAside puts it back or removes it when replaced.
        constexpr std::string_view kAside = ".aside";
        // For ".A.png.aside" the size check leaves at least one character of name, and original
        // becomes folder/"A.png". The aside is spared only if asideName(original) gives back
        // exactly this path.
        if (name.ends_with(kAside) && name.size() > kAside.size() + 1) {
            const fs::path original = folder / name.substr(1, name.size() - 1 - kAside.size());
            if (sys::DurableFiles::asideName(original) == path) {
                if (auto done = sys::DurableFiles::recoverAside(original); !done)
                    sys::logf("%s", done.error().description().c_str());
                continue;
            }
        }
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}

sys::Queue& DocumentContainer::fileAccessQueue() {
    // Created on first use and kept for the container's lifetime, so all file tasks of one
    // document run in a single serial order.
    if (!fileAccessQueue_) fileAccessQueue_ = sys::Queue::createSerial("com.varnel.pentimo.file");
    return *fileAccessQueue_;
}

void DocumentContainer::setApplicationActive(bool active) { gApplicationActive = active; }

bool DocumentContainer::isApplicationActive() { return gApplicationActive; }

void DocumentContainer::setSaveStepHook(SaveStep hook) {
    std::lock_guard lock(gHookMutex);
    gSaveStepHook = std::move(hook);
}

void DocumentContainer::noteSaveStep(const std::string& step) {
    SaveStep hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gSaveStepHook;
    }
    // An empty hook is skipped.
    if (hook) hook(step);
}
