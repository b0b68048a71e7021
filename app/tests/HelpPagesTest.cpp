// The help pages the main screen opens.

#include "app/tests/ToolBarScreenFixture.h"

#include "base/ShareData.h"
#include "platform/sys/Localized.h"
#include "platform/sys/UserDefaults.h"
#include "screens/PXIntroView.h"

namespace apptest {
namespace {

// Checks the help pagers the main screen puts on top of its view. One is the introduction, with
// four image pages that fade in and out. The other is the path help, which records in ShareData
// and user defaults that it was shown and carries localised image names, titles and intros for two
// pages. topPager returns the view's last subview only when it is a PXIntroView, and null
// otherwise, including for an empty subview list.
std::shared_ptr<PXIntroView> topPager(const PXCanvasViewController& screen) {
    const auto& views = screen.view()->subviews();
    return views.empty() ? nullptr : std::dynamic_pointer_cast<PXIntroView>(views.back());
}

class HelpPagesTest : public ToolBarScreenTest {};

TEST_F(HelpPagesTest, TheIntroductionOpensOnTopWithItsFourPages) {
    start(ui::DeviceProfile::pad());
    screen->showIntro();
    auto pager = topPager(*screen);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->frame(), screen->view()->bounds());
    EXPECT_EQ(pager->pages().imageNames.size(), 4u);
    EXPECT_EQ(pager->pages().imageNames[0], "help_hide_ruler");
    EXPECT_EQ(pager->alpha(), 1);
    host->advance(0.3);
    EXPECT_EQ(pager->presentedAlpha(), 1);
    pager->closeIntro();
    host->advance(0.3);
    // 0.3 s of host time is enough for closeIntro to take the pager out of the view.
    EXPECT_EQ(pager->superview(), nullptr);
}

TEST_F(HelpPagesTest, ThePathHelpIsRememberedAndShowsTwoLocalisedPages) {
    start(ui::DeviceProfile::pad());
    // Clearing the flag first means the call has to set it again for the checks to pass.
    ShareData::Instance()->setHasShowPathHelping(false);
    screen->showPathHelping();
    EXPECT_TRUE(ShareData::Instance()->hasShowPathHelping());
    EXPECT_TRUE(sys::UserDefaults::standard().boolForKey("kHasShowPathHelping"));
    auto pager = topPager(*screen);
    ASSERT_NE(pager, nullptr);
    const auto& pages = pager->pages();
    EXPECT_EQ(pages.imageNames, (std::vector<std::string>{sys::localized("help_path_edit_en"),
                                                          sys::localized("help_path_select_en")}));
    ASSERT_TRUE(pages.titles && pages.intros);
    EXPECT_EQ(*pages.titles, (std::vector<std::string>{sys::localized("Edit Path"),
                                                       sys::localized("Select Path")}));
    EXPECT_EQ((*pages.intros)[1], sys::localized("Double click or long press to select any path"));
}

} // namespace
} // namespace apptest
