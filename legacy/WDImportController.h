#pragma once

// The cloud import browser: one remote folder as a table, folders opening
// a new browser for them, files the program can import ticked and handed
// to the delegate. The first browser reopens the folder visited last.

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CloudClient.h"
#include "platform/ui/CloudMetadata.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class WDImportController;

// Posted when the folder shown last has gone from the account.
inline constexpr std::string_view WDDropboxSubdirectoryMissingNotification =
    "WDDropboxSubdirectoryMissingNotification";

class WDImportControllerDelegate {
public:
    virtual ~WDImportControllerDelegate() = default;
    virtual void importControllerDidSelectDropboxItems(WDImportController&,
                                                       const std::vector<ui::CloudMetadata>&) {}
};

class WDImportController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::CloudClientDelegate {
public:
    static constexpr double kThumbnailSide = 40;
    // A grey row with its reason: the name, then two lines of the reason.
    static constexpr double kReasonRowHeight = 72;

    static std::shared_ptr<WDImportController> make();
    WDImportController();
    ~WDImportController() override;

    // The types the program imports, by lower-cased extension.
    [[nodiscard]] static const std::set<std::string>& supportedImageFormats();
    [[nodiscard]] static bool canImportType(const std::string& extension);
    [[nodiscard]] static bool isDauberyType(const std::string& extension);
    [[nodiscard]] static bool isImageType(const std::string& extension);
    [[nodiscard]] static bool isFontType(const std::string& extension);
    // Why a file of a type the program cannot import is shown grey, when
    // there is more to say than that it cannot (a PSD file); empty otherwise.
    [[nodiscard]] static std::string reasonNotImportable(const std::string& extension);
    [[nodiscard]] static std::filesystem::path imageCacheDirectory();

    [[nodiscard]] const std::optional<std::string>& remotePath() const { return remotePath_; }
    void setRemotePath(std::string path) { remotePath_ = std::move(path); }
    [[nodiscard]] std::shared_ptr<WDImportControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<WDImportControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    [[nodiscard]] bool isRoot() const { return isRoot_; }
    [[nodiscard]] const std::vector<ui::CloudMetadata>& items() const { return items_; }
    [[nodiscard]] const std::set<std::string>& selectedPaths() const { return selected_; }
    [[nodiscard]] const ui::BarButtonItem::Ptr& importButton() const { return importButton_; }
    [[nodiscard]] const std::shared_ptr<ui::TableView>& table() const { return table_; }
    [[nodiscard]] const std::shared_ptr<ui::ActivityIndicator>& spinner() const { return spinner_; }

    [[nodiscard]] std::shared_ptr<WDImportController>
    subdirectoryImportControllerForPath(const std::string& path);
    [[nodiscard]] std::shared_ptr<WDImportController> orvaneDirectoryImportController();
    [[nodiscard]] std::string importButtonTitle() const;
    [[nodiscard]] static std::string iconForPathExtension(const std::string& extension);

    void importSelectedItems();
    void unlinkDropbox();
    void cancel();
    void failedLoadingMissingSubdirectory();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    int64_t tableViewNumberOfRowsInSection(ui::TableView& table, int64_t section) override;
    std::shared_ptr<ui::TableViewCell>
    tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override;
    // Rows that say why they are grey are tall enough for two lines of it.
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                           const ui::IndexPath& ip) override;

    void cloudClientLoadedMetadata(ui::CloudClient&, const ui::CloudMetadata& metadata) override;
    void cloudClientLoadMetadataFailedWithError(ui::CloudClient&, const sys::Error& error) override;
    void cloudClientCreatedFolder(ui::CloudClient&, const ui::CloudMetadata& folder) override;
    void cloudClientCreateFolderFailedWithError(ui::CloudClient&, const sys::Error& error) override;
    void cloudClientLoadedThumbnail(ui::CloudClient&, const std::string& destination) override;
    void cloudClientLoadThumbnailFailedWithError(ui::CloudClient&,
                                                 const sys::Error& error) override;

private:
    void start();
    void loadListing();
    [[nodiscard]] std::optional<std::filesystem::path>
    cachePathFor(const std::string& remote) const;

    std::optional<std::string> remotePath_;
    bool isRoot_ = false;
    bool rebuilding_ = false;
    std::vector<ui::CloudMetadata> items_;
    std::set<std::string> selected_;
    std::map<std::string, ui::CloudMetadata> itemsKeyedByImagePath_;
    std::set<std::string> itemsFailedImageLoading_;
    std::shared_ptr<ui::CloudClient> client_;
    ui::BarButtonItem::Ptr importButton_;
    std::weak_ptr<WDImportControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::ActivityIndicator> spinner_;
};
