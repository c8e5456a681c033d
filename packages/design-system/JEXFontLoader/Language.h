#pragma once
// Whether a text is English, for the styled-text building: exactly "en" is English; any other code ("en-AU",
// "EN", "") is kept as a non-English language. An absent language counts as non-English.
#include <string>
#include <string_view>

namespace design {

class Language {
public:
    enum class Kind { nonEglish, english };

    /// "en" gives `english`; anything else `nonEglish` carrying the code.
    static Language with(std::string_view code);
    static Language english() { return Language(Kind::english, {}); }
    static Language nonEglish(std::string code) { return Language(Kind::nonEglish, std::move(code)); }

    Kind kind() const { return kind_; }
    bool isEnglish() const { return kind_ == Kind::english; }
    /// The code a non-English language was made from; empty for `english`.
    const std::string& code() const { return code_; }

    friend bool operator==(const Language&, const Language&) = default;

private:
    Language(Kind kind, std::string code) : kind_(kind), code_(std::move(code)) {}
    Kind kind_;
    std::string code_;
};

inline Language Language::with(std::string_view code) {
    if (code == "en") return english();
    return nonEglish(std::string(code));
}

}  // namespace design
