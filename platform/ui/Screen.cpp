/*
 * Keeps the profile of the process-wide screen and tells observers when it changes. Each setter
 * copies the current profile, changes one field and passes the copy to setProfile. setProfile
 * ignores a profile equal to the stored one, turns a scale that is not positive into 1, and then
 * calls every observer. setSize also works out the orientation from the window's shape and posts
 * the orientation notification once the observers have run.
 */
#include "platform/ui/Screen.h"

#include "platform/sys/NotificationCenter.h"

#include <vector>

namespace ui {

// The member defaults already describe a tablet in landscape, so a default-constructed profile is
// the pad profile.
DeviceProfile DeviceProfile::pad() { return {}; }

DeviceProfile DeviceProfile::phone() {
    DeviceProfile p;
    p.idiom = UserInterfaceIdiom::Phone;
    p.size = {375, 812};
    p.scale = 3;
    p.safeAreaInsets = {44, 0, 34, 0};
    p.orientation = InterfaceOrientation::Portrait;
    p.model = "iPhone11,2";
    return p;
}

// The insets are compared field by field; every field of the profile takes part, including the
// model and the system version.
bool operator==(const DeviceProfile& a, const DeviceProfile& b) {
    const EdgeInsets& x = a.safeAreaInsets;
    const EdgeInsets& y = b.safeAreaInsets;
    return a.idiom == b.idiom && a.size == b.size && a.scale == b.scale && x.top == y.top &&
           x.left == y.left && x.bottom == y.bottom && x.right == y.right &&
           a.orientation == b.orientation && a.model == b.model &&
           a.systemVersion == b.systemVersion;
}

Screen& Screen::main() {
    // The screen is allocated once and never deleted, so the reference stays valid for the whole
    // process.
    static Screen* screen = new Screen();
    return *screen;
}

void Screen::setProfile(const DeviceProfile& profile) {
    // An equal profile returns before anything else, so setting a field to the value it already
    // has does not notify observers.
    if (profile == profile_) return;
    profile_ = profile;
    // The negated test also catches NaN; for example, a scale of 0 or -2 is stored as 1.
    if (!(profile_.scale > 0)) profile_.scale = 1;
    changed();
}

void Screen::setSize(gfx::Size size) {
    // Zero, negative and NaN sizes are ignored, and the last size is kept.
    if (!(size.width > 0) || !(size.height > 0)) return;
    DeviceProfile p = profile_;
    p.size = size;
    const bool portrait = size.height > size.width;
    const bool wasPortrait = p.orientation == InterfaceOrientation::Portrait ||
                             p.orientation == InterfaceOrientation::PortraitUpsideDown;
    // Example: a LandscapeLeft profile given 375 by 812 is portrait but was not, so it turns to
    // Portrait. A square size counts as landscape. A resize that keeps the shape leaves an
    // orientation set earlier, such as PortraitUpsideDown, as it was.
    const bool turned = portrait != wasPortrait || p.orientation == InterfaceOrientation::Unknown;
    if (turned)
        p.orientation =
            portrait ? InterfaceOrientation::Portrait : InterfaceOrientation::LandscapeLeft;
    // Observers run inside setProfile, before the notification is posted.
    setProfile(p);
    // The window's shape turning is what a turned device looks like here.
    if (turned)
        sys::NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification, this);
}

void Screen::setScale(double scale) {
    DeviceProfile p = profile_;
    p.scale = scale;
    setProfile(p);
}

void Screen::setUserInterfaceIdiom(UserInterfaceIdiom idiom) {
    DeviceProfile p = profile_;
    p.idiom = idiom;
    setProfile(p);
}

void Screen::setSafeAreaInsets(const EdgeInsets& insets) {
    DeviceProfile p = profile_;
    p.safeAreaInsets = insets;
    setProfile(p);
}

void Screen::setInterfaceOrientation(InterfaceOrientation orientation) {
    DeviceProfile p = profile_;
    p.orientation = orientation;
    setProfile(p);
}

void Screen::setModel(std::string model) {
    DeviceProfile p = profile_;
    p.model = std::move(model);
    setProfile(p);
}

void Screen::setSystemVersion(std::string version) {
    DeviceProfile p = profile_;
    p.systemVersion = std::move(version);
    setProfile(p);
}

Screen::ObserverId Screen::addObserver(Observer observer) {
    const ObserverId id = nextId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void Screen::removeObserver(ObserverId id) { observers_.erase(id); }

void Screen::changed() {
    // A copy: an observer may add or remove observers.
    std::vector<Observer> list;
    for (const auto& [id, o] : observers_)
        list.push_back(o);
    // Ids only grow and the map is ordered by id, so observers run in the order they were added.
    // One removed during this round is still called in it; one added during it is first called on
    // the next change.
    for (const Observer& o : list)
        o(*this);
}

} // namespace ui
