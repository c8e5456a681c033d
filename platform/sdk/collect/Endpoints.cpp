/*
 * Builds the two collector URLs from hosts and keeps one process-wide pair behind a mutex. Readers
 * get a copy, so a later change does not touch a pair they already hold.
 */
#include "collect/Endpoints.h"

#include <mutex>
#include <string>

namespace collect {

namespace {

std::optional<foundation::URL> endpoint(std::string_view host, std::string_view path) {
    std::string text(host);
    if (text.find("://") == std::string::npos) text = "https://" + text;
    while (!text.empty() && text.back() == '/') text.pop_back();
    auto url = foundation::URL::parse(text + std::string(path));
    if (!url || !url->host() || url->host()->empty()) return std::nullopt;
    auto scheme = url->scheme();
    if (!scheme || (*scheme != "https" && *scheme != "http")) return std::nullopt;
    return url;
}

std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Call with `currentMutex()` held. The first call runs `defaults()`, which takes no lock and so
// cannot deadlock.
Endpoints& currentSlot() {
    static Endpoints endpoints = Endpoints::defaults();
    return endpoints;
}

}  // namespace

std::optional<Endpoints> Endpoints::fromHosts(std::string_view collectHost, std::string_view measurementHost) {
    auto collect = endpoint(collectHost, kCollectPath);
    auto measurement = endpoint(measurementHost, kMeasurementPath);
    if (!collect || !measurement) return std::nullopt;
    return Endpoints{std::move(*collect), std::move(*measurement)};
}

Endpoints Endpoints::defaults() {
    return *fromHosts("collect.tealium.example", "measurement.analytics.example");
}

Endpoints Endpoints::current() {
    std::lock_guard lock(currentMutex());
    return currentSlot();
}

void Endpoints::setCurrent(Endpoints endpoints) {
    std::lock_guard lock(currentMutex());
    currentSlot() = std::move(endpoints);
}

void Endpoints::resetToDefaults() {
    setCurrent(defaults());
}

}  // namespace collect
