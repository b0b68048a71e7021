/*
 * A view controller that writes shared items into a folder. The folder defaults to the photo
 * library's folder and can be edited in a text field. saveToFolder writes images as PNG, and data
 * and file items under their own names, through writeNewFile. It joins text and URL items into one
 * clipboard entry unless copying is excluded. save reads the field, shows the first error in the
 * message label and stays open; save and cancel both end through finish, which dismisses the panel
 * when it is shown and then calls the completion.
 */
#include "platform/ui/SavePanel.h"

#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NewFileWriter.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ui {

SavePanel::SavePanel(std::vector<SharedItem> items)
    : items_(std::move(items)), folder_(PhotoLibrary::folder()) {
    setTitle(sys::localized("Save"));
    setPreferredContentSize({420, 180});
}

sys::Expected<std::vector<std::filesystem::path>>
SavePanel::saveToFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> written;
    std::string text;
    for (const SharedItem& item : items_) {
        // The result starts as an empty path, and every case that does not continue assigns it
        // before it is checked.
        sys::Expected<std::filesystem::path> made = std::filesystem::path();
        switch (item.kind) {
        case SharedItem::Kind::Image: {
            // An image item with no image is skipped without an error.
            if (!item.image) continue;
            auto png = item.image->encodePNG();
            // The first failure returns at once, and files already written stay in the folder.
            if (!png) return png.error();
            made = writeNewFile(folder, item.text.empty() ? "Pentimo" : item.text, "png", *png);
            break;
        }
        case SharedItem::Kind::Data: {
            const std::filesystem::path name(item.text);
            // extension() keeps its leading dot, so substr(1) strips it, and no extension passes
            // an empty view. Example: "notes.txt" gives stem "notes" and extension "txt".
            const std::string extension = name.extension().string();
            made = writeNewFile(folder, name.stem().string(),
                                extension.empty() ? std::string_view{}
                                                  : std::string_view(extension).substr(1),
                                item.data);
            break;
        }
        case SharedItem::Kind::File: {
            std::ifstream in(item.file, std::ios::binary);
            if (!in) return sys::Error::make("SavePanel", 2, "Cannot read " + item.file.string());
            // The whole file is read into memory before it is written out.
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            const std::string extension = item.file.extension().string();
            made = writeNewFile(folder, item.file.stem().string(),
                                extension.empty() ? std::string_view{}
                                                  : std::string_view(extension).substr(1),
                                bytes);
            break;
        }
        case SharedItem::Kind::Text:
        case SharedItem::Kind::URL:
            // Text and URL items write no file; they are joined with newlines into one string.
            if (!text.empty()) text += '\n';
            text += item.text;
            continue;
        }
        if (!made) return made.error();
        written.push_back(*made);
    }
    const bool copyExcluded = std::find(excluded_.begin(), excluded_.end(),
                                        ActivityTypeCopyToPasteboard) != excluded_.end();
    // The clipboard is set only after every file has been written, so an error leaves it
    // unchanged.
    if (!text.empty() && !copyExcluded) Clipboard::setText(text);
    return written;
}

void SavePanel::loadView() {
    auto root = View::create({{0, 0}, preferredContentSize()});
    root->setBackgroundColour(Colour::grey(0.97));
    auto label = std::make_shared<Label>(gfx::Rect{20, 16, 380, 22});
    label->setText(sys::localized("Save to folder:"));
    root->addSubview(label);
    folderField_ = std::make_shared<TextField>(gfx::Rect{20, 44, 380, 36});
    folderField_->setBorderStyle(TextBorderStyle::RoundedRect);
    folderField_->setText(folder_.string());
    folderField_->setAutoresizingMask(AutoresizingFlexibleWidth);
    root->addSubview(folderField_);
    message_ = std::make_shared<Label>(gfx::Rect{20, 84, 380, 22});
    message_->setFont(gfx::Font::systemFont(12));
    message_->setTextColour(Colour{0.8, 0.1, 0.1, 1});
    root->addSubview(message_);
    auto cancelButton = Button::buttonWithType(ButtonType::Custom);
    cancelButton->setFrame({200, 124, 90, 40});
    cancelButton->setTitle(sys::localized("Cancel"), ControlStateNormal);
    cancelButton->setTitleColour(Colour{0, 0.478, 1, 1}, ControlStateNormal);
    cancelButton->addTarget(
        "cancel", [this](Control&, const Event*) { cancel(); }, ControlEventTouchUpInside);
    root->addSubview(cancelButton);
    auto saveButton = Button::buttonWithType(ButtonType::Custom);
    saveButton->setFrame({310, 124, 90, 40});
    saveButton->setTitle(sys::localized("Save"), ControlStateNormal);
    saveButton->setTitleColour(Colour{0, 0.478, 1, 1}, ControlStateNormal);
    saveButton->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
    saveButton->addTarget(
        "save", [this](Control&, const Event*) { save(); }, ControlEventTouchUpInside);
    root->addSubview(saveButton);
    setView(root);
}

void SavePanel::save() {
    std::filesystem::path folder = folder_;
    // An empty field falls back to the stored folder; the field's text is not written back to
    // folder_.
    if (folderField_ && !folderField_->text().empty()) folder = folderField_->text();
    auto written = saveToFolder(folder);
    if (!written) {
        sys::logf("Saving failed: %s", written.error().description().c_str());
        // On failure the panel stays open with the error shown, and the completion is not called.
        if (message_) message_->setText(written.error().description());
        return;
    }
    finish(kSaveActivity, true);
}

void SavePanel::cancel() { finish({}, false); }

void SavePanel::finish(const std::string& activity, bool completed) {
    // Editing in the folder field ends before the panel goes away.
    if (folderField_) folderField_->resignFirstResponder();
    // The completion is copied into the report, so the report does not reach back into the panel.
    Completion completion = completion_;
    auto report = [completion, activity, completed] {
        if (completion) completion(activity, completed);
    };
    // With no window there is nothing to dismiss, and the completion runs at once; otherwise it
    // runs after the animated dismissal.
    if (isViewLoaded() && view()->window())
        dismissViewControllerAnimated(true, report);
    else
        report();
}

} // namespace ui
