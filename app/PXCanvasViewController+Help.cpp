// The help pages the screen opens: the introduction and, once, the help on
// editing pen paths.

#include "app/PXCanvasViewController.h"

#include "base/ShareData.h"
#include "platform/sys/Localized.h"
#include "screens/PXIntroView.h"

namespace {

sys::Value localizedArray(std::initializer_list<const char*> keys) {
    sys::Array out;
    for (const char* key : keys)
        out.emplace_back(sys::localized(key));
    return out;
}

} // namespace

void PXCanvasViewController::showIntro() {
    auto pager = PXIntroView::create(view()->bounds());
    view()->addSubview(pager);
    pager->show();
}

void PXCanvasViewController::showPathHelping() {
    ShareData::Instance()->setHasShowPathHelping(true);
    // The picture names are looked up too, so that a language can name
    // pictures with its own text.
    const sys::Dictionary pages{
        {PXIntroView::kIntroImageNames,
         localizedArray({"help_path_edit_en", "help_path_select_en"})},
        {PXIntroView::kIntroTitles, localizedArray({"Edit Path", "Select Path"})},
        {PXIntroView::kIntroInfos,
         localizedArray({"Long press blank place to start or end path editing",
                         "Double click or long press to select any path"})}};
    // The help comes up when the layers panel adds the first path; the
    // panel goes away behind it, so that the first tap on the canvas once
    // the help is closed is the pen's, not one that only closes the panel.
    setIsLayersShow(false);
    auto pager = PXIntroView::create(view()->bounds(), pages);
    view()->addSubview(pager);
    pager->show();
}
