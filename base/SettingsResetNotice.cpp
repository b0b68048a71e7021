/*
 * Shows a single alert when the user defaults report that a damaged settings file was set aside,
 * and says where it went.
 */
#include "base/SettingsResetNotice.h"

#include "platform/sys/Localized.h"
#include "platform/sys/UserDefaults.h"

std::shared_ptr<ui::AlertView> tellIfSettingsWereReset() {
    static bool told = false;
    if (told) return nullptr;
    const auto aside = sys::UserDefaults::standard().damagedFileSetAside();
    if (!aside) return nullptr;
    // The flag is set only after a file was found, so earlier calls that had nothing to report
    // never block a later one.
    told = true;
    auto alert = ui::AlertView::create(
        sys::localized("Settings Reset"),
        sys::localized("The settings could not be read, so every setting is back to its "
                       "default. The damaged file was kept as") +
            " \u201c" + aside->string() + "\u201d.",
        {}, sys::localized("OK"), {});
    alert->show();
    return alert;
}
