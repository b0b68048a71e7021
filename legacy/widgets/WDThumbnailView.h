#pragma once

// A tile of the painting browser: the painting's thumbnail with its name in
// an editable strip along the bottom, a check mark while marked and a
// spinner while the painting is being saved. Tapping the picture sends the
// tile's action; ending an edit of the name renames the painting in the
// library, after refusing names that cannot be file names. Main thread.

#include "legacy/widgets/WDThumbButton.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

class WDPaintingManager;
class WDThumbnailView;

// The owner that approves and follows name editing.
class WDThumbnailViewDelegate {
public:
    virtual ~WDThumbnailViewDelegate() = default;
    virtual bool thumbnailShouldBeginEditing(WDThumbnailView&) { return true; }
    virtual void thumbnailDidBeginEditing(WDThumbnailView&) {}
    virtual void thumbnailDidEndEditing(WDThumbnailView&) {}
};

class WDThumbnailView : public ui::View, public ui::TextFieldDelegate {
public:
    using Action = std::function<void(WDThumbnailView& sender)>;

    // Tiles read the given library (the shared one when none is given).
    explicit WDThumbnailView(const gfx::Rect& frame = {}, WDPaintingManager* library = nullptr);
    ~WDThumbnailView() override;

    [[nodiscard]] static double titleFieldHeight();
    [[nodiscard]] const std::string& filename() const { return filename_; }
    void setFilename(const std::string& name);
    void reload();
    void updateThumbnail(const gfx::ImagePtr& image);
    void clear();

    [[nodiscard]] bool selected() const { return selected_; }
    void setSelected(bool selected);
    void startActivity();
    void stopActivity();
    void stopEditing();
    [[nodiscard]] int compare(const WDThumbnailView& other) const;

    void setAction(Action action) { action_ = std::move(action); }
    [[nodiscard]] std::shared_ptr<WDThumbnailViewDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<WDThumbnailViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    [[nodiscard]] const std::shared_ptr<ui::TextField>& titleField() const { return titleField_; }
    [[nodiscard]] const std::shared_ptr<WDThumbButton>& thumbButton() const { return thumbButton_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& selectedIndicator() const {
        return selectedIndicator_;
    }
    [[nodiscard]] const std::shared_ptr<ui::ActivityIndicator>& activityView() const {
        return activityView_;
    }

    // The typing rules of the name strip.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location,
                                                size_t length,
                                                const std::string& replacement) override;
    // The rename, when editing ends.
    void textEditingDidEnd();

private:
    void makeTitleField();
    void reloadFilenameFields();
    void imageTapped();
    WDPaintingManager& library() const;

    WDPaintingManager* library_;
    std::string filename_;
    std::shared_ptr<WDThumbButton> thumbButton_;
    std::shared_ptr<ui::ImageView> selectedIndicator_;
    std::shared_ptr<ui::ActivityIndicator> activityView_;
    ui::ViewPtr activityBackground_;
    std::shared_ptr<ui::TextField> titleField_;
    bool selected_ = false;
    Action action_;
    std::weak_ptr<WDThumbnailViewDelegate> delegate_;
};
