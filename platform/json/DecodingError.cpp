/*
 * Turns a decoding failure into text. describe() joins the kind's short name, the dotted path and
 * the debug text, while localizedDescription() depends on the kind alone.
 */
#include "json/DecodingError.h"

namespace json {

std::string describePath(const CodingPath& path) {
    std::string out;
    for (const CodingKey& k : path) {
        // The separator goes in once there is text before it, so "hero" and "url" give "hero.url"
        // with no leading dot.
        if (!out.empty()) out += '.';
        out += k.name;
    }
    return out;
}

std::string DecodingError::localizedDescription() const {
    switch (kind) {
        case Kind::KeyNotFound:
        case Kind::ValueNotFound:
            return "The data couldn\u2019t be read because it is missing.";
        case Kind::TypeMismatch:
        case Kind::DataCorrupted:
            break;
    }
    return "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
}

const char* kindName(DecodingError::Kind kind) {
    switch (kind) {
        case DecodingError::Kind::TypeMismatch:
            return "typeMismatch";
        case DecodingError::Kind::KeyNotFound:
            return "keyNotFound";
        case DecodingError::Kind::ValueNotFound:
            return "valueNotFound";
        case DecodingError::Kind::DataCorrupted:
            return "dataCorrupted";
    }
    // Reached when kind holds a value outside the four enumerators, so the function still returns
    // a valid string.
    return "unknown";
}

std::string DecodingError::describe() const {
    std::string out = kindName(kind);
    out += " at '";
    out += describePath(codingPath);
    out += "': ";
    out += debugDescription;
    return out;
}

}  // namespace json
