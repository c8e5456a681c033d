#pragma once
// How routing shows a screen: replace the navigation stack, present modally, or push.
#include <variant>

#include "ui/toolkit/ViewController.h"

namespace orvio {

/// The platform's modal presentation styles.
using ModalPresentationStyle = ui::ModalPresentationStyle;

struct JEXRoutingPresentType {
    /// Replace the whole stack of the routing coordinator's navigation controller.
    struct NavReplace {
        bool animated = false;
        friend bool operator==(const NavReplace&, const NavReplace&) = default;
    };
    /// Present modally from the routing coordinator's root, wrapped in a navigation controller when asked.
    struct Modal {
        ModalPresentationStyle style = ModalPresentationStyle::fullScreen;
        bool embedInNavigation = false;
        friend bool operator==(const Modal&, const Modal&) = default;
    };
    /// Push onto the routing coordinator's navigation controller.
    struct NavPush {
        friend bool operator==(const NavPush&, const NavPush&) = default;
    };

    std::variant<NavReplace, Modal, NavPush> mode;

    static JEXRoutingPresentType navReplace(bool animated = false) { return {NavReplace{animated}}; }
    static JEXRoutingPresentType modal(ModalPresentationStyle style = ModalPresentationStyle::fullScreen,
                                       bool embedInNavigation = false) {
        return {Modal{style, embedInNavigation}};
    }
    static JEXRoutingPresentType navPush() { return {NavPush{}}; }

    friend bool operator==(const JEXRoutingPresentType&, const JEXRoutingPresentType&) = default;
};

}  // namespace orvio
