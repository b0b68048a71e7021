#pragma once

// The interface files of the older screens, built in code. Each file name
// has a builder, registered before the file is first loaded, that makes the
// file's views with their fixed frames (custom views through their
// interface-file constructors), fills the owner's outlets and wires the
// owner's actions, and answers the file's root view. On a phone the
// "<name>~iphone" variant is loaded instead when one is registered.
//
// A cell file fills the owner's cell outlet while loading; loadCell takes
// the cell from the outlet and empties it.

#include "platform/gfx/Geometry.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

class InterfaceFile {
public:
    template <typename Owner> using Builder = std::function<ui::ViewPtr(Owner& owner)>;

    // Replaces a builder registered earlier under the name.
    template <typename Owner> static void registerBuilder(std::string name, Builder<Owner> build) {
        registerErased(std::move(name), typeid(Owner), [build = std::move(build)](void* owner) {
            return build(*static_cast<Owner*>(owner));
        });
    }
    static void unregisterBuilder(std::string_view name);
    [[nodiscard]] static bool isRegistered(std::string_view name);
    // The name loaded on this device: the phone variant when there is one.
    [[nodiscard]] static std::string resolvedName(std::string_view name);

    // The root view, or nullptr (logged) for a name without a builder or a
    // builder made for another kind of owner.
    template <typename Owner> static ui::ViewPtr load(std::string_view name, Owner& owner) {
        return loadErased(name, typeid(Owner), &owner);
    }

    // Loads a controller's own file: the root becomes its view, and the
    // root's size its preferred (popover) size.
    template <typename Owner>
    requires std::derived_from<Owner, ui::ViewController>
    static ui::ViewPtr loadControllerView(std::string_view name, Owner& controller) {
        ui::ViewPtr root = load(name, controller);
        if (!root) return nullptr;
        controller.setView(root);
        controller.setPreferredContentSize(root->frame().size);
        return root;
    }

    template <typename Owner, typename Cell>
    static std::shared_ptr<Cell> loadCell(std::string_view name, Owner& owner,
                                          std::shared_ptr<Cell> Owner::*outlet) {
        load(name, owner);
        std::shared_ptr<Cell> cell = std::move(owner.*outlet);
        owner.*outlet = nullptr;
        return cell;
    }

    // A view as an interface file makes it: through the class's
    // createFromInterfaceFile when it has one, else its frame constructor.
    template <typename View> static std::shared_ptr<View> decode(const gfx::Rect& frame) {
        if constexpr (requires { View::createFromInterfaceFile(frame); })
            return View::createFromInterfaceFile(frame);
        else
            return std::make_shared<View>(frame);
    }

    // Wires a control's events to a member of a view the file made, held
    // weakly: the control lives inside that view.
    template <class Target>
    static void connect(ui::Control& control, const std::shared_ptr<Target>& target,
                        const char* actionId, void (Target::*action)(), unsigned events) {
        const std::weak_ptr<Target> weak = target;
        control.addTarget(
            actionId,
            [weak, action](ui::Control&, const ui::Event*) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            events);
    }

private:
    using Erased = std::function<ui::ViewPtr(void* owner)>;
    static void registerErased(std::string name, std::type_index owner, Erased build);
    static ui::ViewPtr loadErased(std::string_view name, std::type_index owner, void* object);
};
