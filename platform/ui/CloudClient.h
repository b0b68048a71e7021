#pragma once

// Requests to the cloud-storage account of a session: listings, folder
// creation, thumbnails into a local file, uploads and downloads. Every
// answer comes to the delegate on a later turn of the main loop; copies
// advance a quarter per turn with a progress report each. Failures carry a
// code (404 a missing path, 400 a path that is not the account's, 401 an
// unlinked account, 415 no thumbnail, 500 a local file problem) and the
// paths in the error's details ("path", "destinationPath", "sourcePath"); a
// file of the account that is there but cannot be read (a FIFO, a device)
// says why under "reason". A file only to be read is handed over where it
// lies rather than copied (loadFileInPlace).

#include "platform/sys/Error.h"
#include "platform/ui/CloudMetadata.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class CloudClient;
class CloudSession;

class CloudClientDelegate {
public:
    virtual ~CloudClientDelegate() = default;
    virtual void cloudClientLoadedMetadata(CloudClient&, const CloudMetadata&) {}
    virtual void cloudClientLoadMetadataFailedWithError(CloudClient&, const sys::Error&) {}
    virtual void cloudClientCreatedFolder(CloudClient&, const CloudMetadata&) {}
    virtual void cloudClientCreateFolderFailedWithError(CloudClient&, const sys::Error&) {}
    virtual void cloudClientLoadedThumbnail(CloudClient&, const std::string& /*destinationPath*/) {}
    virtual void cloudClientLoadThumbnailFailedWithError(CloudClient&, const sys::Error&) {}
    virtual void cloudClientUploadProgress(CloudClient&, float /*progress*/,
                                           const std::string& /*destinationPath*/,
                                           const std::string& /*sourcePath*/) {}
    virtual void cloudClientUploadedFile(CloudClient&, const std::string& /*destinationPath*/,
                                         const std::string& /*sourcePath*/, const CloudMetadata&) {}
    virtual void cloudClientUploadFileFailedWithError(CloudClient&, const sys::Error&) {}
    virtual void cloudClientLoadProgress(CloudClient&, float /*progress*/,
                                         const std::string& /*destinationPath*/) {}
    virtual void cloudClientLoadedFile(CloudClient&, const std::string& /*destinationPath*/) {}
    // A file asked for with loadFileInPlace: the account's own file, to be
    // read where it lies and left as it is.
    virtual void cloudClientLoadedFileInPlace(CloudClient&, const std::string& /*destinationPath*/,
                                              const std::filesystem::path& /*file*/) {}
    virtual void cloudClientLoadFileFailedWithError(CloudClient&, const sys::Error&) {}
};

class CloudClient : public std::enable_shared_from_this<CloudClient> {
public:
    static constexpr int kSteps = 4;

    explicit CloudClient(std::shared_ptr<CloudSession> session);

    [[nodiscard]] std::shared_ptr<CloudClientDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CloudClientDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void loadMetadata(const std::string& remotePath);
    void createFolder(const std::string& remotePath);
    // Sizes: "small" 32, "medium" 64, "large" 640 × 480, "xl" 1024 × 768,
    // the picture fitted inside, written as PNG.
    void loadThumbnail(const std::string& remotePath, const std::string& size,
                       const std::string& destinationPath);
    // Into the folder (made when missing) under the file name, a plain name.
    void uploadFile(const std::string& filename, const std::string& toPath,
                    const std::optional<std::string>& parentRev, const std::string& fromPath);
    void loadFile(const std::string& remotePath, const std::string& destinationPath);
    // As loadFile, for a caller that only reads the file: the account is a
    // local folder, so nothing is copied (nothing of a file's size, nor of
    // its holes, is written anywhere). The same reports follow, the last
    // one cloudClientLoadedFileInPlace with the account's file.
    void loadFileInPlace(const std::string& remotePath, const std::string& destinationPath);

    // The entry of a file or folder of the account (folders with contents).
    [[nodiscard]] static std::optional<CloudMetadata> metadataFor(const std::string& remotePath,
                                                                  bool withContents);

private:
    struct Copy;
    void later(std::function<void(CloudClient&, CloudClientDelegate&)> report);
    // The failure to report for the path, when any: injected, unlinked,
    // outside the account.
    [[nodiscard]] std::optional<sys::Error> refusal(const std::string& remotePath) const;
    void load(const std::string& remotePath, const std::string& destinationPath, bool inPlace);
    void step(std::shared_ptr<Copy> copy);

    std::shared_ptr<CloudSession> session_;
    std::weak_ptr<CloudClientDelegate> delegate_;
};

} // namespace ui
