/*
 * Keeps one process-wide pair of settings, the locale identifier and the preferred languages,
 * behind a single mutex. Getters hand out copies, so callers never hold a reference into the
 * guarded state, and ScopedSettings copies the pair on construction and writes it back on
 * destruction.
 */
#include "foundation/Locale.h"

#include <mutex>

namespace foundation {

namespace {

struct Settings {
    std::mutex mutex;
    std::string identifier = "en_US";
    std::vector<std::string> languages{"en"};
};

Settings& settings() {
    // Built on the first call, which C++ makes thread-safe, so callers running during static
    // initialisation also find it ready.
    static Settings instance;
    return instance;
}

}  // namespace

Locale Locale::current() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return Locale(s.identifier);
}

void Locale::setCurrent(Locale locale) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.identifier = std::move(locale.identifier_);
}

std::vector<std::string> Locale::preferredLanguages() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return s.languages;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.languages = std::move(languages);
}

std::string Locale::languageCode() const {
    // Without a separator find_first_of gives npos and substr keeps the whole string: "fr" stays
    // "fr", while "pt-BR" is cut at index 2 to "pt".
    return identifier_.substr(0, identifier_.find_first_of("_-@"));
}

Locale::ScopedSettings::ScopedSettings() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    identifier_ = s.identifier;
    languages_ = s.languages;
}

Locale::ScopedSettings::~ScopedSettings() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.identifier = std::move(identifier_);
    s.languages = std::move(languages_);
}

}  // namespace foundation
