#pragma once

// The document base of our own: one file or folder on disk, opened, saved
// (creating or overwriting), autosaved and closed, with a count of changes
// not yet on disk and a serial queue for every file access. A save never
// loses the last good copy: the new version is written into a hidden
// sibling, made durable, and only then swapped into place.

#include "document/WDJSONCoder.h"
#include "platform/sys/Error.h"
#include "platform/sys/Object.h"
#include "platform/sys/Queue.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Posted on the default centre, with the document as sender, each time a
// document's state changes.
inline constexpr std::string_view DocumentStateChangedNotification =
    "UIDocumentStateChangedNotification";

class DocumentContainer : public sys::Object {
public:
    enum class SaveOperation : int64_t { ForCreating = 0, ForOverwriting = 1 };
    enum class ChangeKind { Done, Cleared };
    enum class State { Closed, Normal };
    using CompletionHandler = std::function<void(bool success)>;
    using FileMap = WDJSONCoder::FileMap;

    // What a save writes: a file map for a folder, bytes for a file.
    struct Contents {
        std::optional<FileMap> files;
        std::shared_ptr<const sys::Data> bytes;
    };

    // Seconds after the first change not yet on disk before the document
    // saves itself, so that no change waits longer, however busy the
    // painter is.
    static constexpr double kQuietAutosaveDelay = 5;

    static constexpr std::string_view kPackedType = "com.varnel.pentimo";
    static constexpr std::string_view kFolderType = "com.varnel.pentimo-unpacked";
    static constexpr std::string_view kFolderExtension = "pentimo_unpacked";

    explicit DocumentContainer(std::filesystem::path fileURL);
    ~DocumentContainer() override;
    DocumentContainer(const DocumentContainer&) = delete;
    DocumentContainer& operator=(const DocumentContainer&) = delete;
    [[nodiscard]] std::string className() const override { return "DocumentContainer"; }

    [[nodiscard]] const std::filesystem::path& fileURL() const { return fileURL_; }
    // The type the location's extension names; empty for an unknown one.
    [[nodiscard]] std::string fileType() const { return typeForPath(fileURL_); }
    [[nodiscard]] static std::string typeForPath(const std::filesystem::path& path);
    // The extension a type is written with ("png" for "public.png").
    [[nodiscard]] static std::string extensionForType(std::string_view type);
    [[nodiscard]] virtual std::string displayName() const;
    [[nodiscard]] State documentState() const { return state_; }

    // Change counting. A token names the count a save started from; when the
    // save finishes, only the changes up to it count as saved. The first
    // change not yet on disk starts the quiet autosave: kQuietAutosaveDelay
    // seconds later the document autosaves, never while a gesture is under
    // way and never while another save is in flight; one held back so runs
    // as soon as the gesture or the other save ends.
    void updateChangeCount(ChangeKind kind);
    [[nodiscard]] bool hasUnsavedChanges() const;
    [[nodiscard]] int64_t changeCountTokenForSaveOperation(SaveOperation operation) const;
    void updateChangeCountWithToken(int64_t token, SaveOperation operation);

    // Reads on the file-access queue; the handler runs on the main thread.
    void openWithCompletionHandler(CompletionHandler handler);
    // Saves unsaved changes first; the handler runs on the main thread.
    void closeWithCompletionHandler(CompletionHandler handler);
    virtual void saveToURL(const std::filesystem::path& url, SaveOperation operation,
                           CompletionHandler handler);
    // Saves over the location when there are unsaved changes.
    virtual void autosaveWithCompletionHandler(CompletionHandler handler);

    // The steps a document supplies.
    [[nodiscard]] virtual std::optional<sys::Error>
    readFromURL(const std::filesystem::path& url) = 0;
    [[nodiscard]] virtual sys::Expected<Contents> contentsForType(const std::string& type) = 0;
    // Writes the contents at url, a fresh location; original is where the
    // current version lies (nothing when there is none yet).
    [[nodiscard]] virtual std::optional<sys::Error>
    writeContents(const Contents& contents, const std::filesystem::path& url,
                  SaveOperation operation, const std::optional<std::filesystem::path>& original);
    virtual void handleError(const sys::Error& error, bool userInteractionPermitted);
    [[nodiscard]] std::optional<sys::Error> lastError() const;

    // Writes into a hidden sibling, fsyncs its files and the folder, swaps
    // it with the location, fsyncs the parent and removes the old version.
    // A failure before the swap leaves the location as it was.
    [[nodiscard]] std::optional<sys::Error> writeSafely(const Contents& contents,
                                                        const std::filesystem::path& url,
                                                        SaveOperation operation);
    // Puts back what an interrupted save left beside a location: the aside
    // copy of a half-done exchange, and stale temporary siblings.
    static void recoverLocation(const std::filesystem::path& url);
    // Removes every stale temporary or aside entry of a folder (what a
    // crash left), after restoring asides whose original is missing.
    static void removeStaleTemporaries(const std::filesystem::path& folder);

    [[nodiscard]] sys::Queue& fileAccessQueue();
    // Whether writes go to the file-access queue (the application is in
    // front) or run at once on the calling thread.
    static void setApplicationActive(bool active);
    [[nodiscard]] static bool isApplicationActive();

    // A test seam: called with "file <path>" after each file a save
    // writes, and with "swapped" between the swap and the clean-up.
    using SaveStep = std::function<void(const std::string& step)>;
    static void setSaveStepHook(SaveStep hook);

protected:
    static void noteSaveStep(const std::string& step);
    // Posts DocumentStateChangedNotification (the document as sender) when
    // the state changes.
    void setDocumentState(State state);
    // Whether an autosave may start now; a document says no in the middle
    // of a gesture.
    [[nodiscard]] virtual bool canAutosaveNow() const { return true; }
    // Whether writeContents fsyncs every file it leaves in a folder, so that
    // the safe write syncs only the folder itself (each file once, not twice).
    [[nodiscard]] virtual bool writesDurableFiles() const { return false; }
    // Counts the save as in flight until its completion runs.
    [[nodiscard]] CompletionHandler trackSave(CompletionHandler handler);
    [[nodiscard]] bool isSaving() const { return savesInFlight_.load() > 0; }
    // Runs, on a later turn of the main loop, the quiet autosave that a
    // gesture or another save held back (a document calls it when its
    // gesture ends).
    void autosaveIfDue();

private:
    void scheduleQuietAutosave();
    void quietAutosave();

    std::filesystem::path fileURL_;
    std::atomic<int> savesInFlight_{0};
    // Main thread only: a quiet autosave is scheduled; its time came while
    // it could not run.
    bool quietScheduled_ = false;
    bool autosaveDue_ = false;
    std::atomic<int64_t> changeCount_{0};
    std::atomic<int64_t> savedCount_{0};
    std::atomic<State> state_{State::Closed};
    std::shared_ptr<sys::Queue> fileAccessQueue_;
    mutable std::mutex errorMutex_;
    std::optional<sys::Error> lastError_;
};
