// The launch prompts: once per start the launch counter advances and, by
// it and two remembered facts (whether the person chose to rate, how often
// the program was recommended), the screen shows the help pages, a rating
// request, a recommendation request, a short tip or nothing.

#include "app/PXCanvasViewController.h"

#include "base/BundleInfo.h"
#include "base/DeviceTests.h"
#include "platform/sys/Localized.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "screens/PXSuggestions.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kOpenNumber = "OpenNumber";
constexpr const char* kRating = "Rating";
constexpr const char* kTellFriend = "TellFriend";
constexpr int64_t kRatingPrompt = 101;
constexpr int64_t kTellFriendPrompt = 102;

} // namespace

PXCanvasViewController::LaunchPrompt
PXCanvasViewController::launchPromptFor(int n, bool rated, int t, bool storePage) {
    if (n <= 1) return LaunchPrompt::Intro;
    // Both requests are there to lead to the store page: a build without
    // one would offer what it cannot do, and feedback alone (the settings
    // offer it) is not worth interrupting the painting for.
    if (storePage && !rated && n <= 119) {
        if (n == 4 || n == 6 || n % 8 == 0) return LaunchPrompt::Rating;
    } else if (storePage && t <= 1 && n % (10 * std::max(0, t) + 12) == 0 && n <= 299) {
        // t is tested first: the period grows with every recommendation.
        return LaunchPrompt::TellFriend;
    }
    return n <= 99 && n % 10 == 0 ? LaunchPrompt::Tip : LaunchPrompt::Nothing;
}

void PXCanvasViewController::tryRating() {
    auto& defaults = sys::UserDefaults::standard();
    const bool rated = defaults.boolForKey(kRating);
    const int n = defaults.integerForKey(kOpenNumber);
    const int t = defaults.integerForKey(kTellFriend);
    defaults.setInteger(n == INT_MAX ? n : n + 1, kOpenNumber);
    defaults.synchronize();

    switch (launchPromptFor(n, rated, t, !PXSuggestions::storeURL().empty())) {
    case LaunchPrompt::Intro:
        showIntro();
        break;
    case LaunchPrompt::Rating:
        showAlert(kRatingPrompt, "RATE_TITLE", "RATE_MSG", "RATE_CANCEL",
                  {"RATE_YES", "RATE_SUGGESTION", "RATE_TO_FRIEND"});
        break;
    case LaunchPrompt::TellFriend:
        showAlert(kTellFriendPrompt, "SHARE_FRIEND", "SHARE_FRIEND_MSG", "RATE_CANCEL",
                  {"To_TELL_FRIEND", "RATE_SUGGESTION"});
        break;
    case LaunchPrompt::Tip:
        showTip(sys::localized("TELL_FRIEND"));
        break;
    case LaunchPrompt::Nothing:
        break;
    }
}

void PXCanvasViewController::answerLaunchPrompt(int64_t tag, int64_t button) {
    if (tag == kRatingPrompt) {
        if (button == 1) rate();
        if (button == 2) feedback();
        if (button == 3) shareApp();
    } else if (tag == kTellFriendPrompt) {
        if (button == 1) shareApp();
        if (button == 2) feedback();
    }
}

void PXCanvasViewController::rate() {
    std::weak_ptr<PXCanvasViewController> weak = sharedController();
    PXSuggestions::openStorePage([weak](PXSuggestions::StorePage result) {
        if (const char* tip = PXSuggestions::tipFor(result)) {
            // Nothing showed: the person is told, and the request may come
            // back, since they could not rate.
            if (auto self = weak.lock()) self->showTip(sys::localized(tip));
            return;
        }
        auto& defaults = sys::UserDefaults::standard();
        defaults.setBool(true, kRating);
        defaults.synchronize();
    });
}

gfx::ImagePtr PXCanvasViewController::getAppIcon() { return PXSuggestions::appIcon(); }

void PXCanvasViewController::shareApp() {
    const std::string url = PXSuggestions::storeURL();
    if (url.empty()) {
        // A recommendation without a page to go to says so instead.
        showTip(sys::localized(PXSuggestions::kNoStorePageTip));
        return;
    }
    const std::string text = BundleInfo::displayName() + "\n" + sys::localized("SHARE_FRIEND_TEXT");
    auto sheet = PXSuggestions::recommendationSheet(getAppIcon(), url, text);
    if (!sheet) return;
    PXSuggestions::presentSheet(*this, sheet);
    shareAppPanel = sheet;
    // Counts the sheets shown, not the shares done.
    auto& defaults = sys::UserDefaults::standard();
    const int shown = defaults.integerForKey(kTellFriend);
    defaults.setInteger(shown == INT_MAX ? shown : shown + 1, kTellFriend);
    defaults.synchronize();
}

void PXCanvasViewController::showShareTip() {
    const auto measure = [](double pad, double small, double large) {
        return byDeviceClass(pad, small, large);
    };
    const gfx::Rect bounds = view()->bounds();
    const double width = bounds.width() * measure(0.65, 0.8, 0.8);
    const double height = measure(240, 120, 160);
    auto card = ui::View::create(
        {(bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height});
    card->setBackgroundColour(ui::Colour{241.0 / 255, 160.0 / 255, 156.0 / 255, 1});
    card->setCornerRadius(measure(20, 12, 14));
    card->setShadowColour(ui::Colour::grey(0.5));
    card->setShadowRadius(5);
    const double inset = measure(12, 5, 8);
    auto label =
        std::make_shared<ui::Label>(gfx::Rect{inset, inset, width - 2 * inset, height - 2 * inset});
    label->setText(sys::localized("TELL_FRIEND"));
    label->setTextColour(ui::Colour::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setFont(gfx::Font::systemFont(measure(32, 20, 22)));
    card->addSubview(label);
    card->setAlpha(0);
    view()->addSubview(card);
    const std::weak_ptr<ui::View> weak = card;
    ui::View::animate(
        1.8, 0, ui::AnimationCurve::EaseInOut, [&card] { card->setAlpha(0.95); },
        [weak](bool) {
            auto shown = weak.lock();
            if (!shown) return;
            ui::View::animate(
                1.2, 0, ui::AnimationCurve::EaseInOut, [&shown] { shown->setAlpha(0); },
                [weak](bool) {
                    if (auto gone = weak.lock()) gone->removeFromSuperview();
                });
        });
}
