#pragma once
// A show's short descriptive phrases by kind. Each list is optional: missing or null is absent, anything but
// an array of strings fails the whole record (lists are read in field order).
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"

namespace restkit {

struct ContextualPhrases {
    using List = std::optional<std::vector<std::string>>;
    List channel;
    List genre;
    List subGenre;
    List theme;
    List mood;
    List audience;
    List need;
    List other;

    static ContextualPhrases decode(json::Reader& r) {
        ContextualPhrases p;
        p.channel = r.opt<std::vector<std::string>>("channel");
        p.genre = r.opt<std::vector<std::string>>("genre");
        p.subGenre = r.opt<std::vector<std::string>>("subGenre");
        p.theme = r.opt<std::vector<std::string>>("theme");
        p.mood = r.opt<std::vector<std::string>>("mood");
        p.audience = r.opt<std::vector<std::string>>("audience");
        p.need = r.opt<std::vector<std::string>>("need");
        p.other = r.opt<std::vector<std::string>>("other");
        return p;
    }
};

}  // namespace restkit
