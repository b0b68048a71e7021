/*
 * Serves a cloud-storage client API from a local folder that CloudSession maps remote paths into,
 * and reports each outcome to the delegate later on the main queue. Each request first passes
 * refusal, which checks for an injected failure, then the link, then the path, and then does its
 * work at once. Errors carry HTTP-like codes and the paths involved in userInfo. A file copy is
 * split into kSteps main-queue steps that each report progress, and only the last step copies the
 * data or hands over the account's own file. Reports go through weak references, so a client
 * destroyed meanwhile reports nothing.
 */
#include "platform/ui/CloudClient.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/PictureFile.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RegularFile.h"
#include "platform/ui/CloudSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace fs = std::filesystem;

namespace ui {

namespace {

constexpr std::string_view kDomain = "CloudStorage";

// Empty destination or source paths are left out of userInfo rather than stored as empty.
sys::Error failure(int code, const std::string& description, const std::string& path,
                   const std::string& destination = {}, const std::string& source = {}) {
    auto error = sys::Error::make(std::string(kDomain), code, description);
    error.userInfo["path"] = path;
    if (!destination.empty()) error.userInfo["destinationPath"] = destination;
    if (!source.empty()) error.userInfo["sourcePath"] = source;
    return error;
}

std::string lowered(std::string text) {
    // Casting to unsigned char keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isPicture(const fs::path& file) {
    std::string extension = file.extension().string();
    // A name with no extension is never a picture. The leading dot is dropped and the rest lowered
    // before comparing, so .JPG is compared as jpg.
    if (extension.empty()) return false;
    extension = lowered(extension.substr(1));
    const auto& known = gfx::Image::decodableExtensions();
    return std::find(known.begin(), known.end(), extension) != known.end();
}

// Answers seconds since the system clock's epoch, or 0 when the time cannot be read.
double modifiedSeconds(const fs::path& file) {
    std::error_code code;
    const auto time = fs::last_write_time(file, code);
    if (code) return 0;
    // The file clock's epoch is its own: measured from now on both clocks.
    const auto age = fs::file_time_type::clock::now() - time;
    // A file written 90 seconds ago by the file clock is dated the system clock's now minus 90
    // seconds.
    const auto system = std::chrono::system_clock::now() -
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(age);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

std::string joined(const std::string& folder, const std::string& name) {
    // Adds a slash only when one is missing, so both a/ and a join with b to give a/b.
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Names and their short forms map to pixel boxes. An unknown size answers nothing, and
// loadThumbnail then fails with 415.
std::optional<std::pair<int, int>> thumbnailBox(const std::string& size) {
    if (size == "small" || size == "s") return std::pair{32, 32};
    if (size == "medium" || size == "m") return std::pair{64, 64};
    if (size == "large" || size == "l") return std::pair{640, 480};
    if (size == "xl") return std::pair{1024, 768};
    return std::nullopt;
}

} // namespace

// State of one upload or download, shared by each of its scheduled steps; done counts the steps
// run so far.
struct CloudClient::Copy {
    bool upload = false;
    std::string remotePath;
    std::string localPath;
    fs::path destination;
    // Opened when the copy is asked for (so that what cannot be read is
    // refused at once), copied a piece at a time when it ends.
    std::shared_ptr<sys::OpenRegularFile> source;
    // Handed over as the account's own file, sourceFile, instead of copied.
    bool inPlace = false;
    fs::path sourceFile;
    int done = 0;
};

CloudClient::CloudClient(std::shared_ptr<CloudSession> session) : session_(std::move(session)) {}

// The report runs later on the main queue, and only if the client still exists and has a delegate
// at that time.
void CloudClient::later(std::function<void(CloudClient&, CloudClientDelegate&)> report) {
    std::weak_ptr<CloudClient> weak = weak_from_this();
    sys::Queue::main().async([weak, report = std::move(report)] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate()) report(*self, *delegate);
    });
}

// An injected failure comes first, even ahead of an unlinked account. A path that maps to no local
// file answers 400.
std::optional<sys::Error> CloudClient::refusal(const std::string& remotePath) const {
    if (session_)
        if (auto code = session_->takeInjectedFailure(remotePath))
            return failure(*code, "the request failed", remotePath);
    if (!session_ || !session_->isLinked())
        return failure(401, "the cloud account is not linked", remotePath);
    if (!CloudSession::localPath(remotePath))
        return failure(400, "not a path of the account", remotePath);
    return std::nullopt;
}

std::optional<CloudMetadata> CloudClient::metadataFor(const std::string& remotePath,
                                                      bool withContents) {
    // A missing file answers nothing. A folder asked for with contents lists its children one
    // level deep, sorted by name, with names starting with a dot skipped.
    auto local = CloudSession::localPath(remotePath);
    std::error_code code;
    if (!local || !fs::exists(*local, code)) return std::nullopt;
    CloudMetadata entry;
    entry.path = remotePath;
    entry.isDirectory = fs::is_directory(*local, code);
    entry.lastModifiedDate = modifiedSeconds(*local);
    entry.thumbnailExists = !entry.isDirectory && isPicture(*local);
    if (!entry.isDirectory || !withContents) return entry;
    std::vector<std::string> names;
    // Iteration stops at the first error and keeps the names read so far.
    for (fs::directory_iterator it(*local, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with('.')) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    // A child that disappears between listing and lookup is left out.
    for (const auto& name : names)
        if (auto child = metadataFor(joined(remotePath, name), false))
            entry.contents.push_back(std::move(*child));
    return entry;
}

void CloudClient::loadMetadata(const std::string& remotePath) {
    auto refused = refusal(remotePath);
    auto entry = refused ? std::nullopt : metadataFor(remotePath, true);
    // A path that passed refusal but does not exist becomes a 404.
    if (!refused && !entry) refused = failure(404, "no such file or folder", remotePath);
    if (refused)
        return later([error = *refused](CloudClient& client, CloudClientDelegate& delegate) {
            delegate.cloudClientLoadMetadataFailedWithError(client, error);
        });
    later([entry = *entry](CloudClient& client, CloudClientDelegate& delegate) {
        delegate.cloudClientLoadedMetadata(client, entry);
    });
}

void CloudClient::createFolder(const std::string& remotePath) {
    auto refused = refusal(remotePath);
    if (!refused) {
        std::error_code code;
        const fs::path local = *CloudSession::localPath(remotePath);
        // An existing folder is refused with 403 too, rather than treated as success.
        if (fs::exists(local, code))
            refused = failure(403, "a file or folder of that name exists", remotePath);
        else if (fs::create_directories(local, code); code)
            refused = failure(500, code.message(), remotePath);
    }
    if (refused)
        return later([error = *refused](CloudClient& client, CloudClientDelegate& delegate) {
            delegate.cloudClientCreateFolderFailedWithError(client, error);
        });
    later([entry = *metadataFor(remotePath, false)](CloudClient& client,
                                                    CloudClientDelegate& delegate) {
        delegate.cloudClientCreatedFolder(client, entry);
    });
}

void CloudClient::loadThumbnail(const std::string& remotePath, const std::string& size,
                                const std::string& destinationPath) {
    auto refused = refusal(remotePath);
    // A refusal also records where the thumbnail was meant to go.
    if (refused) refused->userInfo["destinationPath"] = destinationPath;
    if (!refused) {
        const fs::path local = *CloudSession::localPath(remotePath);
        auto box = thumbnailBox(size);
        // Shrunk into the box as it is read: a huge picture is never held
        // at its full size for a thumbnail.
        auto small = box && isPicture(local)
                         ? gfx::decodePictureFileToFit(local, {box->first, box->second})
                         : sys::Expected<gfx::ImagePtr>(sys::Error{});
        // An unknown size, a file that is not a picture and a failed decode all end in the same
        // 415.
        if (!small) {
            refused = failure(415, "no thumbnail for the file", remotePath, destinationPath);
        } else {
            // The thumbnail is always written as PNG, whatever the source format.
            auto png = (*small)->encodePNG();
            if (!png) {
                refused = failure(500, "the thumbnail cannot be made", remotePath, destinationPath);
            } else if (auto error = sys::FileIO::writeAtomically(
                           destinationPath,
                           std::string_view(reinterpret_cast<const char*>(png->data()),
                                            png->size()))) {
                refused = failure(500, error->description(), remotePath, destinationPath);
            }
        }
    }
    if (refused)
        return later([error = *refused](CloudClient& client, CloudClientDelegate& delegate) {
            delegate.cloudClientLoadThumbnailFailedWithError(client, error);
        });
    later([destinationPath](CloudClient& client, CloudClientDelegate& delegate) {
        delegate.cloudClientLoadedThumbnail(client, destinationPath);
    });
}

void CloudClient::uploadFile(const std::string& filename, const std::string& toPath,
                             const std::optional<std::string>&, const std::string& fromPath) {
    auto copy = std::make_shared<Copy>();
    copy->upload = true;
    copy->remotePath = joined(toPath, filename);
    copy->localPath = fromPath;
    // A filename that fails the plain-name check is refused before refusal checks the joined path.
    auto refused = sys::Paths::isPlainFileName(filename)
                       ? refusal(copy->remotePath)
                       : std::optional(failure(400, "not a file name", copy->remotePath));
    if (!refused) {
        // The source is opened now, so an unreadable file fails at once. The destination's parent
        // folders are created before either outcome is checked.
        auto source = sys::openRegularFile(fromPath);
        std::error_code code;
        const fs::path local = *CloudSession::localPath(copy->remotePath);
        fs::create_directories(local.parent_path(), code);
        if (!source) {
            refused = failure(500, "the file cannot be read", copy->remotePath, {}, fromPath);
        } else if (code) {
            refused = failure(500, code.message(), copy->remotePath, {}, fromPath);
        } else {
            copy->source = std::make_shared<sys::OpenRegularFile>(std::move(*source));
            copy->destination = local;
        }
    }
    if (refused) {
        refused->userInfo["sourcePath"] = fromPath;
        return later([error = *refused](CloudClient& client, CloudClientDelegate& delegate) {
            delegate.cloudClientUploadFileFailedWithError(client, error);
        });
    }
    // Progress and the copy follow on later turns of the main queue.
    step(copy);
}

void CloudClient::loadFile(const std::string& remotePath, const std::string& destinationPath) {
    load(remotePath, destinationPath, false);
}

void CloudClient::loadFileInPlace(const std::string& remotePath,
                                  const std::string& destinationPath) {
    load(remotePath, destinationPath, true);
}

void CloudClient::load(const std::string& remotePath, const std::string& destinationPath,
                       bool inPlace) {
    auto copy = std::make_shared<Copy>();
    copy->remotePath = remotePath;
    copy->localPath = destinationPath;
    // For a download the destination is the local path given; for an upload it is the account's
    // file.
    copy->destination = destinationPath;
    copy->inPlace = inPlace;
    auto refused = refusal(remotePath);
    if (!refused) {
        // Read as any file handed over is: a FIFO or device in the folder is
        // refused at once, and not as missing but with what it is.
        copy->sourceFile = *CloudSession::localPath(remotePath);
        auto source = sys::openRegularFile(copy->sourceFile);
        if (source) {
            copy->source = std::make_shared<sys::OpenRegularFile>(std::move(*source));
        } else if (source.error().code == ENOENT || source.error().code == ENOTDIR) {
            refused = failure(404, "no such file", remotePath);
        } else {
            refused = failure(500, source.error().description(), remotePath);
            refused->userInfo["reason"] = source.error().reason();
        }
    }
    if (refused) {
        refused->userInfo["destinationPath"] = destinationPath;
        return later([error = *refused](CloudClient& client, CloudClientDelegate& delegate) {
            delegate.cloudClientLoadFileFailedWithError(client, error);
        });
    }
    step(copy);
}

// Schedules one step. Each run reports progress as done over kSteps and schedules the next step
// until done reaches kSteps, so progress climbs evenly to 1 before the result is reported.
void CloudClient::step(std::shared_ptr<Copy> copy) {
    std::weak_ptr<CloudClient> weak = weak_from_this();
    sys::Queue::main().async([weak, copy] {
        auto self = weak.lock();
        if (!self) return;
        ++copy->done;
        auto delegate = self->delegate();
        // If kSteps were 4, progress would go 0.25, 0.5, 0.75 and then 1.
        const float progress = float(copy->done) / kSteps;
        if (delegate) {
            if (copy->upload)
                delegate->cloudClientUploadProgress(*self, progress, copy->remotePath,
                                                    copy->localPath);
            else
                delegate->cloudClientLoadProgress(*self, progress, copy->localPath);
        }
        if (copy->done < kSteps) return self->step(copy);
        // An in-place load copies nothing: the open file is closed and the delegate is given the
        // account's own file path.
        if (copy->inPlace) {
            copy->source.reset();
            if (delegate)
                delegate->cloudClientLoadedFileInPlace(*self, copy->localPath, copy->sourceFile);
            return;
        }
        // The copy runs even when no delegate remains; only the reports are skipped.
        auto error = sys::FileIO::copyAtomically(*copy->source, copy->destination);
        if (!delegate) return;
        if (error) {
            auto reported = failure(500, error->description(), copy->remotePath);
            // The local path goes under sourcePath for an upload and under destinationPath for a
            // download, as in the early failures.
            reported.userInfo[copy->upload ? "sourcePath" : "destinationPath"] = copy->localPath;
            if (copy->upload)
                delegate->cloudClientUploadFileFailedWithError(*self, reported);
            else
                delegate->cloudClientLoadFileFailedWithError(*self, reported);
        } else if (copy->upload) {
            // The uploaded file's metadata is read back from the account folder after the copy.
            delegate->cloudClientUploadedFile(*self, copy->remotePath, copy->localPath,
                                              metadataFor(copy->remotePath, false).value());
        } else {
            delegate->cloudClientLoadedFile(*self, copy->localPath);
        }
    });
}

} // namespace ui
