#pragma once
// Locales: the device locale and preferred languages are settings (defaults "en_US" and ["en"]).
#include <string>
#include <vector>

namespace foundation {

class Locale {
public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

    /// The device locale setting; "en_US" unless changed.
    static Locale current();
    static void setCurrent(Locale locale);
    /// The fixed locale for machine-readable formats.
    static Locale enUSPOSIX() { return Locale("en_US_POSIX"); }

    /// The user's preferred languages, most preferred first; ["en"] unless changed.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);

    const std::string& identifier() const { return identifier_; }
    /// The language part of the identifier ("en" for "en_US", "pt" for "pt-BR").
    std::string languageCode() const;

    friend bool operator==(const Locale&, const Locale&) = default;

    /// Restores both settings when destroyed (tests change them freely inside its scope).
    class ScopedSettings {
    public:
        ScopedSettings();
        ~ScopedSettings();
        ScopedSettings(const ScopedSettings&) = delete;
        ScopedSettings& operator=(const ScopedSettings&) = delete;

    private:
        std::string identifier_;
        std::vector<std::string> languages_;
    };

private:
    std::string identifier_;
};

}  // namespace foundation
