#pragma once

// An action sheet whose buttons each carry a callback and a tag instead of
// being told apart by their index. Buttons with callbacks are added first,
// the cancel button last, so that indexes and list positions agree.

#include "legacy/widgets/WDTagProvider.h"
#include "platform/ui/ActionSheet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WDActionSheet;

class WDActionSheetDelegate {
public:
    virtual ~WDActionSheetDelegate() = default;
    // The sheet has gone, after a choice or without one.
    virtual void actionSheetDismissed(WDActionSheet& sheet) = 0;
};

class WDActionSheet : public ui::ActionSheetDelegate,
                      public std::enable_shared_from_this<WDActionSheet> {
public:
    using Callback = std::function<void(WDTagProvider& sender)>;

    // A new, empty sheet in the black translucent style.
    static std::shared_ptr<WDActionSheet> sheet();

    // The toolkit's sheet, which the owner shows itself.
    [[nodiscard]] const std::shared_ptr<ui::ActionSheet>& platformSheet() const { return sheet_; }
    [[nodiscard]] std::shared_ptr<WDActionSheetDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<WDActionSheetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    [[nodiscard]] const std::vector<Callback>& actions() const { return actions_; }
    [[nodiscard]] const std::vector<int32_t>& tags() const { return tags_; }

    void addButtonWithTitle(std::string title, Callback action);
    void addButtonWithTitleActionTag(std::string title, Callback action, int32_t tag);
    // The localised "Cancel", as the sheet's cancel button.
    void addCancelButton();

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int64_t index) override;
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int64_t index) override;

private:
    WDActionSheet() = default;

    std::shared_ptr<ui::ActionSheet> sheet_;
    std::vector<Callback> actions_;
    std::vector<int32_t> tags_;
    std::weak_ptr<WDActionSheetDelegate> delegate_;
};
