#pragma once

// The help pager: a dimmed full-screen overlay paging horizontally through
// help pages (a picture, a title and a short text each), closed by a page's
// close button. The owner adds it to its view, then shows it.

#include "screens/PXIntroCell.h"

#include "platform/sys/Value.h"
#include "platform/ui/CollectionView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PXIntroView : public ui::View,
                    public ui::CollectionViewDataSource,
                    public ui::CollectionViewDelegate,
                    public PXIntroDelegate {
public:
    // The keys of a page dictionary; each holds an array of strings, the
    // three in parallel.
    static constexpr const char* kIntroImageNames = "introImageNames";
    static constexpr const char* kIntroTitles = "introTitles";
    static constexpr const char* kIntroInfos = "introInfos";
    static constexpr double kFadeDuration = 0.25;

    // The pages: image names (their count is the number of pages) and
    // titles and texts, which may be shorter or missing.
    struct Pages {
        std::vector<std::string> imageNames;
        std::optional<std::vector<std::string>> titles;
        std::optional<std::vector<std::string>> intros;
    };

    PXIntroView(const gfx::Rect& frame, Pages pages);
    // With the four default pages.
    static std::shared_ptr<PXIntroView> create(const gfx::Rect& frame);
    // With the pages of a dictionary under the three keys.
    static std::shared_ptr<PXIntroView> create(const gfx::Rect& frame,
                                               const sys::Dictionary& intros);
    [[nodiscard]] static Pages defaultPages();

    [[nodiscard]] const Pages& pages() const { return pages_; }
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& collectionView() const {
        return collectionView_;
    }

    // Fades in; fades out and leaves its superview.
    void show();
    void dismiss();
    void closeIntro() override { dismiss(); }

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                         const ui::IndexPath& indexPath) override;

    // A resized pager (the window resized while it shows) makes its pages
    // again at the new size, on the page that was showing: each page's card,
    // close button and dots are laid out for one size.
    void layoutSubviews() override;

private:
    static std::shared_ptr<PXIntroView> attach(std::shared_ptr<PXIntroView> view);
    [[nodiscard]] static std::shared_ptr<ui::CollectionView> makePageList(const gfx::Rect& bounds);

    Pages pages_;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
