#pragma once
// The failure of the user-data interaction layer, with an English description.
#include <string>
#include <variant>

namespace orvio {

class JEXKolvoInteractError {
public:
    /// A catalogue request failed or could not be made.
    struct OrvioError {
        std::string message;
    };
    /// The user-data service failed.
    struct General {
        std::string message;
    };
    struct UserNotLoggedIn {};
    struct KolvoOrvioModelsNotFound {};
    struct Unknown {};
    using Case = std::variant<OrvioError, General, UserNotLoggedIn, KolvoOrvioModelsNotFound, Unknown>;

    JEXKolvoInteractError(Case value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static JEXKolvoInteractError orvioError(std::string message) { return Case(OrvioError{std::move(message)}); }
    static JEXKolvoInteractError general(std::string message) { return Case(General{std::move(message)}); }
    static JEXKolvoInteractError userNotLoggedIn() { return Case(UserNotLoggedIn{}); }
    static JEXKolvoInteractError kolvoOrvioModelsNotFound() { return Case(KolvoOrvioModelsNotFound{}); }
    static JEXKolvoInteractError unknown() { return Case(Unknown{}); }

    const Case& value() const { return value_; }
    template <class C>
    const C* as() const {
        return std::get_if<C>(&value_);
    }
    /// The carried message for `OrvioError` and `General`; a fixed English text otherwise.
    std::string describe() const;
    std::string localizedDescription() const { return describe(); }

private:
    Case value_;
};

}  // namespace orvio
