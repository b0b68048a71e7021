// The screen's confirmations: classic alerts with the screen as delegate
// and a tag naming the question. One table answers them by tag once the
// alert has gone; a tag or button it does not list does nothing.

#include "app/PXCanvasViewController.h"

#include "platform/sys/Localized.h"

#include <map>

// Localizes the title, message, cancel and every other button, and makes the screen the alert's
// delegate. The tag is set before show() so that dismissal can be routed.
std::shared_ptr<ui::AlertView>
PXCanvasViewController::showAlert(int64_t tag, const std::string& title, const std::string& message,
                                  const std::string& cancel,
                                  const std::vector<std::string>& others) {
    std::vector<std::string> buttons;
    for (const auto& other : others)
        buttons.push_back(sys::localized(other));
    auto alert = ui::AlertView::create(sys::localized(title), sys::localized(message),
                                       sharedController(), sys::localized(cancel), buttons);
    alert->setTag(tag);
    alert->show();
    return alert;
}

// The table is built once and looked up by the alert's tag. Tags 101 and 102 both go to
// answerLaunchPrompt. Tags 1004, 1012 and 1013 go to mergeAfterDrag, which receives the tag so it
// can tell them apart. The other handlers get only the button index.
void PXCanvasViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert,
                                                                int64_t button) {
    using Answer = void (*)(PXCanvasViewController&, int64_t tag, int64_t button);
    static const std::map<int64_t, Answer> answers = {
        {101, [](PXCanvasViewController& s, int64_t t, int64_t b) { s.answerLaunchPrompt(t, b); }},
        {102, [](PXCanvasViewController& s, int64_t t, int64_t b) { s.answerLaunchPrompt(t, b); }},
        {1004, [](PXCanvasViewController& s, int64_t t, int64_t b) { s.mergeAfterDrag(t, b); }},
        {1005, [](PXCanvasViewController& s, int64_t, int64_t b) { s.confirmDeleteLayer(b); }},
        {1006, [](PXCanvasViewController& s, int64_t, int64_t b) { s.confirmPurgeGarbage(b); }},
        {1007, [](PXCanvasViewController& s, int64_t, int64_t b) { s.confirmGoToDraw(b); }},
        {1008, [](PXCanvasViewController& s, int64_t, int64_t b) { s.confirmDuplicateLayer(b); }},
        {1009, [](PXCanvasViewController& s, int64_t, int64_t b) { s.confirmMergeDownLayer(b); }},
        {1010, [](PXCanvasViewController& s, int64_t, int64_t b) { s.confirmDeletePath(b); }},
        {1012, [](PXCanvasViewController& s, int64_t t, int64_t b) { s.mergeAfterDrag(t, b); }},
        {1013, [](PXCanvasViewController& s, int64_t t, int64_t b) { s.mergeAfterDrag(t, b); }},
    };
    const auto found = answers.find(alert.tag());
    if (found != answers.end()) found->second(*this, alert.tag(), button);
}
