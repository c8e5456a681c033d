/*
 * Decides whether a record's "_entity" tag names another kind, returning the tag as received so
 * that error messages can quote it.
 */
#include "rest-kit/orvio/Support/Entity.h"

#include "foundation/Text.h"

namespace restkit {

std::optional<std::string> mismatchedEntity(const json::Value& value, std::string_view expected) {
    const json::Value* entity = value.find("_entity");
    const std::string* text = entity != nullptr ? entity->ifString() : nullptr;
    if (text == nullptr) return std::nullopt;
    // The usual tags are ASCII; compare without allocating before falling back to full lower-casing.
    if (text->size() == expected.size()) {
        bool same = true;
        for (std::size_t i = 0; i < expected.size() && same; ++i) {
            char c = (*text)[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == expected[i];
        }
        if (same) return std::nullopt;
    }
    if (foundation::text::lowercased(*text) == expected) return std::nullopt;
    return *text;
}

}  // namespace restkit
