/*
 * Keeps one process-wide table of interface-file builders, keyed by name, each tagged with the
 * owner type it was registered for. Registration, removal and lookup each take the table's mutex.
 * Loading first picks the phone variant when one exists, then checks the owner type. It copies the
 * builder out under the lock and runs it after releasing the lock.
 */
#include "legacy/InterfaceFile.h"

#include "base/DeviceTests.h"
#include "platform/sys/Log.h"

#include <map>
#include <mutex>

namespace {

struct Entry {
    std::type_index owner;
    std::function<ui::ViewPtr(void*)> build;
};

struct Registry {
    std::mutex lock;
    // std::less<> lets find take a string_view directly, without building a std::string key.
    std::map<std::string, Entry, std::less<>> builders;
};

Registry& registry() {
    // The table is never freed, so it stays usable during static destruction.
    static Registry* shared = new Registry();
    return *shared;
}

} // namespace

void InterfaceFile::registerErased(std::string name, std::type_index owner, Erased build) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.builders.insert_or_assign(std::move(name), Entry{owner, std::move(build)});
}

void InterfaceFile::unregisterBuilder(std::string_view name) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (auto it = r.builders.find(name); it != r.builders.end()) r.builders.erase(it);
}

bool InterfaceFile::isRegistered(std::string_view name) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.builders.find(name) != r.builders.end();
}

std::string InterfaceFile::resolvedName(std::string_view name) {
    std::string phone = std::string(name) + "~iphone";
    // Each check takes the lock on its own. For example, "Layers" on a phone resolves to
    // "Layers~iphone" when that name is registered, and otherwise stays "Layers".
    if (isPhoneIdiom() && isRegistered(phone)) return phone;
    return std::string(name);
}

ui::ViewPtr InterfaceFile::loadErased(std::string_view name, std::type_index owner, void* object) {
    const std::string chosen = resolvedName(name);
    std::function<ui::ViewPtr(void*)> build;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        auto it = r.builders.find(chosen);
        if (it == r.builders.end()) {
            sys::logErrorf("error: no interface file named \"%s\"", chosen.c_str());
            return nullptr;
        }
        // This type check is what makes the static_cast back to Owner inside registerBuilder's
        // wrapper correct.
        if (it->second.owner != owner) {
            sys::logErrorf("error: the interface file \"%s\" was made for another owner",
                           chosen.c_str());
            return nullptr;
        }
        // The builder is copied, so it stays valid even if the name is unregistered or replaced
        // while the builder runs.
        build = it->second.build;
    }
    // Without the lock: a builder may load other files (its cells).
    return build(object);
}
