/*
 * Builds the tagged App value through its private constructor, moving the given providers in. The
 * first four factories store both providers; the last two store a null parental one, which
 * CoreSearch takes to mean that the app's own filter is sent alone.
 */
#include "core-search/App.h"

namespace coresearch {

App App::orvio(std::shared_ptr<const FilterProtocol> f, std::shared_ptr<const ParentalFilterProvider> p) {
    return App(Case::orvio, std::move(f), std::move(p));
}
App App::jexbexil(std::shared_ptr<const FilterProtocol> f, std::shared_ptr<const ParentalFilterProvider> p) {
    return App(Case::jexbexil, std::move(f), std::move(p));
}
App App::wumblyorvio(std::shared_ptr<const FilterProtocol> f, std::shared_ptr<const ParentalFilterProvider> p) {
    return App(Case::wumblyorvio, std::move(f), std::move(p));
}
App App::wumblylumeno(std::shared_ptr<const FilterProtocol> f, std::shared_ptr<const ParentalFilterProvider> p) {
    return App(Case::wumblylumeno, std::move(f), std::move(p));
}
App App::jextalvery(std::shared_ptr<const FilterProtocol> f) {
    return App(Case::jextalvery, std::move(f), nullptr);
}
App App::fennic(std::shared_ptr<const FilterProtocol> f) {
    return App(Case::fennic, std::move(f), nullptr);
}

// The views point at string literals, so they stay valid for the whole program. A value outside
// the enum falls through the switch and gives an empty name.
std::string_view App::caseName(Case c) {
    switch (c) {
        case Case::orvio:
            return "orvio";
        case Case::jexbexil:
            return "jexbexil";
        case Case::wumblyorvio:
            return "wumblyorvio";
        case Case::wumblylumeno:
            return "wumblylumeno";
        case Case::jextalvery:
            return "jextalvery";
        case Case::fennic:
            return "fennic";
    }
    return "";
}

}  // namespace coresearch
