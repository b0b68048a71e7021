#pragma once

// The document of one painting: reads and writes the painting folder (the
// root "painting.json", one side file per layer, "thumbnail.png" and
// "image.png"), journals every change record until a save covers it, and
// autosaves outside a gesture: on an edit more than 30 seconds after the
// last autosave, and after a few seconds of quiet (the container's rule).
//
// Made through create(). The painting and the journal are used on the main
// thread; reads and writes run on the file-access queue.

#include "document/DocumentContainer.h"
#include "platform/gfx/Image.h"
#include "platform/sys/NotificationCenter.h"

#include <mutex>
#include <set>
#include <vector>

class WDPainting;
class WDSynchronizer;
class WDCodingProgress;
class WDDocumentChange;
class WDDataProvider;

inline constexpr std::string_view WDDocumentStartedSavingNotification =
    "WDDocumentStartedSavingNotification";
// After every save; a failed one carries its reason under "error".
inline constexpr std::string_view WDDocumentFinishedSavingNotification =
    "WDDocumentFinishedSavingNotification";

class WDDocument : public DocumentContainer {
public:
    static constexpr std::string_view kErrorDomain = "WDDocument";
    static constexpr double kAutosaveInterval = 30;

    // initWithFileURL:painting:
    static std::shared_ptr<WDDocument> create(std::filesystem::path fileURL,
                                              std::shared_ptr<WDPainting> painting = nullptr);
    explicit WDDocument(std::filesystem::path fileURL);
    ~WDDocument() override;
    [[nodiscard]] std::string className() const override { return "WDDocument"; }

    [[nodiscard]] std::shared_ptr<WDPainting> painting() const;
    void setPainting(std::shared_ptr<WDPainting> painting);
    [[nodiscard]] gfx::ImagePtr thumbnail() const;
    void setThumbnail(gfx::ImagePtr thumbnail);
    [[nodiscard]] const std::shared_ptr<WDSynchronizer>& synchronizer() const {
        return synchronizer_;
    }
    [[nodiscard]] const std::shared_ptr<WDCodingProgress>& progress() const { return progress_; }
    [[nodiscard]] SaveOperation savingOperation() const { return savingOperation_; }
    void setSavingOperation(SaveOperation operation) { savingOperation_ = operation; }
    [[nodiscard]] bool loadOnlyThumbnail() const { return loadOnlyThumbnail_; }
    void setLoadOnlyThumbnail(bool value) { loadOnlyThumbnail_ = value; }
    [[nodiscard]] std::string savingFileType() const;
    void setSavingFileType(std::string type) { savingFileType_ = std::move(type); }
    [[nodiscard]] std::string displayName() const override;
    // Set when reading this location failed: nothing is ever saved over it.
    [[nodiscard]] bool readFailed() const { return readFailed_; }

    // The container's steps.
    [[nodiscard]] std::optional<sys::Error> readFromURL(const std::filesystem::path& url) override;
    [[nodiscard]] sys::Expected<Contents> contentsForType(const std::string& type) override;
    [[nodiscard]] std::optional<sys::Error>
    writeContents(const Contents& contents, const std::filesystem::path& url,
                  SaveOperation operation,
                  const std::optional<std::filesystem::path>& original) override;
    void saveToURL(const std::filesystem::path& url, SaveOperation operation,
                   CompletionHandler handler) override;
    void autosaveWithCompletionHandler(CompletionHandler handler) override;

    // Own steps. loadFromContents runs on the main thread (the painting
    // makes its textures).
    [[nodiscard]] std::optional<sys::Error> loadFromContents(const FileMap& files,
                                                             const std::string& type);
    // Reads the files as loadFromContents does, but makes no thumbnail:
    // what an import checks before it writes them, where nothing shows the
    // thumbnail and a missing one would be drawn for nothing.
    [[nodiscard]] std::optional<sys::Error> checkContents(const FileMap& files);
    [[nodiscard]] std::optional<sys::Error> writeFileData(const FileMap& files,
                                                          const std::filesystem::path& url,
                                                          std::set<std::string>& alreadySaved);

    // Exports.
    [[nodiscard]] std::optional<sys::Error> writeTemp(const std::filesystem::path& path,
                                                      const std::string& type);
    [[nodiscard]] static std::string contentTypeForFormat(const std::string& format);
    [[nodiscard]] static std::string mimeTypeForContentType(const std::string& type);
    [[nodiscard]] std::string mimeType() const { return mimeTypeForContentType(fileType()); }

    // The journal.
    void recordChange(const std::shared_ptr<WDDocumentChange>& change);
    void gestureBegan() { gesture_ = true; }
    void gestureEnded() {
        gesture_ = false;
        autosaveIfDue();
    }
    [[nodiscard]] bool isInGesture() const { return gesture_; }
    [[nodiscard]] std::optional<double> lastAutosave() const;
    [[nodiscard]] std::filesystem::path historyFile() const;
    [[nodiscard]] std::shared_ptr<WDDataProvider> historyData() const;
    [[nodiscard]] std::vector<sys::Data> history() const;
    // The queued records (JSON texts), oldest first.
    [[nodiscard]] std::vector<sys::Data> changeQueue() const;

protected:
    [[nodiscard]] bool canAutosaveNow() const override { return !gesture_; }
    // Every file of a painting folder is fsynced as it is written or copied.
    [[nodiscard]] bool writesDurableFiles() const override { return true; }

private:
    void initialise(std::shared_ptr<WDPainting> painting);
    void adoptPreloadedPainting();
    void completeSave(bool success, const std::vector<sys::Data>& covered,
                      const CompletionHandler& handler);
    // Handles the error and keeps it for the save's finished notification.
    void noteSaveFailure(const sys::Error& error);
    void saveCoordinated(const Contents& contents, const std::filesystem::path& url,
                         SaveOperation operation, const CompletionHandler& handler, int64_t token,
                         const std::vector<sys::Data>& covered);
    [[nodiscard]] std::optional<sys::Error> readFolder(const std::filesystem::path& url);
    [[nodiscard]] std::optional<sys::Error> readThumbnail(const std::filesystem::path& url);
    [[nodiscard]] std::optional<sys::Error> loadFiles(const FileMap& files, bool withThumbnail);
    void usePlaceholder();
    [[nodiscard]] double now() const;
    // The queued records, each framed as a history file holds it.
    [[nodiscard]] sys::Data queuedHistoryRecords() const;

    std::atomic<bool> gesture_{false};
    std::optional<double> lastAutosave_;
    std::string savingFileType_;
    mutable std::mutex queueMutex_;
    std::vector<sys::Data> changeQueue_;
    std::shared_ptr<WDCodingProgress> progress_;
    std::shared_ptr<WDPainting> preloadedPainting_;
    bool loadOnlyThumbnail_ = false;
    std::shared_ptr<WDPainting> painting_;
    gfx::ImagePtr thumbnail_;
    std::shared_ptr<WDSynchronizer> synchronizer_;
    SaveOperation savingOperation_ = SaveOperation::ForCreating;
    std::atomic<bool> readFailed_{false};
    std::optional<sys::Error> saveFailure_;
    mutable std::mutex stateMutex_;
    std::vector<sys::NotificationCenter::Observation> observations_;
    sys::NotificationCenter::Observation paintingObservation_;
};
