#pragma once

#include "platform/sys/Error.h"
#include "platform/ui/SharedItem.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class TextField;

// Activities a share sheet can leave out. Only copying to the clipboard is
// something the save panel does; the others have no counterpart here and
// are kept so that callers can say what they exclude.
inline constexpr const char* ActivityTypePrint = "UIActivityTypePrint";
inline constexpr const char* ActivityTypeOpenInIBooks = "UIActivityTypeOpenInIBooks";
inline constexpr const char* ActivityTypeAssignToContact = "UIActivityTypeAssignToContact";
inline constexpr const char* ActivityTypeAddToReadingList = "UIActivityTypeAddToReadingList";
inline constexpr const char* ActivityTypeCopyToPasteboard = "UIActivityTypeCopyToPasteboard";
inline constexpr const char* ActivityTypeSaveToCameraRoll = "UIActivityTypeSaveToCameraRoll";

// The share sheet and document menu on a desktop: a panel that saves the
// images, data and files into a folder the person picks (new files only,
// numbered when a name is taken) and copies text and URLs to the clipboard
// as text.
class SavePanel : public ViewController {
public:
    // The activity reported after a save.
    static constexpr const char* kSaveActivity = "SaveToFolder";
    using Completion = std::function<void(const std::string& activityType, bool completed)>;

    explicit SavePanel(std::vector<SharedItem> items);

    [[nodiscard]] const std::vector<SharedItem>& items() const { return items_; }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    // The folder first offered; the person may type another.
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    void setCompletionWithItemsHandler(Completion completion) {
        completion_ = std::move(completion);
    }
    // With copying to the clipboard excluded, text and URLs stay off it.
    [[nodiscard]] const std::vector<std::string>& excludedActivityTypes() const {
        return excluded_;
    }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }

    // Writes the items; answers the files made.
    sys::Expected<std::vector<std::filesystem::path>>
    saveToFolder(const std::filesystem::path& folder);
    // What the buttons do: save into the typed folder (or report the error
    // and stay), or close without saving.
    void save();
    void cancel();
    [[nodiscard]] const std::shared_ptr<TextField>& folderField() const { return folderField_; }

    void loadView() override;

private:
    void finish(const std::string& activity, bool completed);

    std::vector<SharedItem> items_;
    std::filesystem::path folder_;
    Completion completion_;
    std::vector<std::string> excluded_;
    std::shared_ptr<TextField> folderField_;
    std::shared_ptr<Label> message_;
};

} // namespace ui
