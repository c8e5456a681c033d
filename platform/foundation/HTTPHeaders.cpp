/*
 * Stores header fields in a vector in order of first appearance and looks them up by a linear scan
 * that ignores ASCII case. set and add search before they append, which keeps one field per name,
 * and remove is set without a value.
 */
#include "foundation/HTTPHeaders.h"

#include <algorithm>

namespace foundation {

// Folds only A to Z, so the result does not depend on the C locale and other bytes must match
// exactly.
bool HTTPHeaders::namesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::vector<HTTPHeaders::Field>::iterator HTTPHeaders::find(std::string_view name) {
    return std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return namesEqual(f.name, name); });
}

std::vector<HTTPHeaders::Field>::const_iterator HTTPHeaders::find(std::string_view name) const {
    return std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return namesEqual(f.name, name); });
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    auto it = find(name);
    if (it == fields_.end()) return std::nullopt;
    return it->value;
}

bool HTTPHeaders::contains(std::string_view name) const {
    return find(name) != fields_.end();
}

void HTTPHeaders::set(std::string_view name, std::optional<std::string> value) {
    auto it = find(name);
    // Removing an absent name does nothing. An empty string is not a removal: it is stored as a
    // field with an empty value.
    if (!value) {
        if (it != fields_.end()) fields_.erase(it);
        return;
    }
    if (it != fields_.end()) {
        it->value = std::move(*value);
    } else {
        fields_.push_back(Field{std::string(name), std::move(*value)});
    }
}

void HTTPHeaders::add(std::string_view name, std::string_view value) {
    auto it = find(name);
    if (it != fields_.end()) {
        // Adding "b" to a field holding "a" gives "a, b", and the name keeps its first spelling.
        it->value += ", ";
        it->value += value;
    } else {
        fields_.push_back(Field{std::string(name), std::string(value)});
    }
}

void HTTPHeaders::remove(std::string_view name) {
    set(name, std::nullopt);
}

bool operator==(const HTTPHeaders& a, const HTTPHeaders& b) {
    // Passing both end iterators makes lists of different length unequal instead of reading past
    // the shorter one. The lambda is needed because Field's own comparison is case-sensitive on
    // names.
    return std::equal(a.fields_.begin(), a.fields_.end(), b.fields_.begin(), b.fields_.end(),
                      [](const HTTPHeaders::Field& x, const HTTPHeaders::Field& y) {
                          return HTTPHeaders::namesEqual(x.name, y.name) && x.value == y.value;
                      });
}

}  // namespace foundation
