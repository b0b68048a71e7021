/*
 * Wraps a toolkit action sheet and acts as its delegate. It keeps a callback and a tag for each
 * added button, in lists whose positions match the sheet's button indexes. A click runs the
 * matching callback with a tag provider, and dismissal is passed on to the owner's delegate.
 */
#include "legacy/widgets/WDActionSheet.h"

#include "platform/sys/Localized.h"

std::shared_ptr<WDActionSheet> WDActionSheet::sheet() {
    // Built with new because the constructor is private and make_shared cannot reach it.
    std::shared_ptr<WDActionSheet> wrapper(new WDActionSheet);
    wrapper->sheet_ = ui::ActionSheet::create();
    wrapper->sheet_->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    wrapper->sheet_->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(wrapper));
    return wrapper;
}

void WDActionSheet::addButtonWithTitle(std::string title, Callback action) {
    addButtonWithTitleActionTag(std::move(title), std::move(action), 0);
}

void WDActionSheet::addButtonWithTitleActionTag(std::string title, Callback action, int32_t tag) {
    sheet_->addButtonWithTitle(std::move(title));
    actions_.push_back(std::move(action));
    tags_.push_back(tag);
}

void WDActionSheet::addCancelButton() {
    sheet_->setCancelButtonIndex(sheet_->addButtonWithTitle(sys::localized("Cancel")));
}

void WDActionSheet::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int64_t index) {
    if (index == sheet.cancelButtonIndex()) return;
    // A button without a callback (one added after the cancel button) does
    // nothing.
    if (index < 0 || size_t(index) >= actions_.size()) return;
    // Held so a callback or delegate may drop the last outside reference without destroying the
    // sheet during the call.
    auto keep = shared_from_this();
    WDTagProvider provider(tags_[size_t(index)]);
    if (const Callback& action = actions_[size_t(index)]) action(provider);
}

void WDActionSheet::actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int64_t) {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->actionSheetDismissed(*this);
}
