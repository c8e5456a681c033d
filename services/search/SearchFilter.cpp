#include "services/search/SearchFilter.h"

#include <cctype>
#include <optional>

namespace orvio::services {

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    core::Result<std::vector<SearchFilter::Group>, std::string> run() {
        std::vector<SearchFilter::Group> groups;
        skipSpaces();
        if (atEnd()) return groups;
        bool first = true;
        while (true) {
            bool negated = false;
            if (!first && !keyword("AND")) return fail("expected AND");
            if (keyword("NOT")) negated = true;
            auto group = parseGroup();
            if (!group) return core::fail(group.error());
            group->negated = negated;
            groups.push_back(std::move(*group));
            first = false;
            skipSpaces();
            if (atEnd()) return groups;
        }
    }

private:
    core::Result<SearchFilter::Group, std::string> parseGroup() {
        skipSpaces();
        SearchFilter::Group group;
        if (peek() == '(') {
            ++pos_;
            while (true) {
                auto condition = parseCondition();
                if (!condition) return core::fail(condition.error());
                group.anyOf.push_back(std::move(*condition));
                skipSpaces();
                if (peek() == ')') {
                    ++pos_;
                    return group;
                }
                if (!keyword("OR")) return core::fail(std::string("expected OR or )"));
            }
        }
        auto condition = parseCondition();
        if (!condition) return core::fail(condition.error());
        group.anyOf.push_back(std::move(*condition));
        return group;
    }

    core::Result<SearchFilter::Condition, std::string> parseCondition() {
        skipSpaces();
        SearchFilter::Condition condition;
        while (!atEnd() && isAttributeChar(text_[pos_])) condition.attribute += text_[pos_++];
        if (condition.attribute.empty()) return core::fail(std::string("expected an attribute"));
        if (peek() != ':') return core::fail(std::string("expected :"));
        ++pos_;
        if (peek() != '"') return core::fail(std::string("expected a quoted value"));
        ++pos_;
        while (true) {
            if (atEnd()) return core::fail(std::string("unterminated value"));
            char c = text_[pos_++];
            if (c == '"') break;
            if (c == '\\') {
                if (atEnd()) return core::fail(std::string("unterminated value"));
                char escaped = text_[pos_++];
                if (escaped != '"' && escaped != '\\') return core::fail(std::string("bad escape"));
                condition.value += escaped;
                continue;
            }
            condition.value += c;
        }
        return condition;
    }

    bool keyword(std::string_view word) {
        skipSpaces();
        if (text_.substr(pos_, word.size()) != word) return false;
        std::size_t after = pos_ + word.size();
        if (after >= text_.size() || text_[after] != ' ') return false;  // a keyword is followed by a blank
        pos_ = after;
        return true;
    }

    static bool isAttributeChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    }
    void skipSpaces() {
        while (!atEnd() && text_[pos_] == ' ') ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    core::Result<std::vector<SearchFilter::Group>, std::string> fail(std::string what) {
        return core::fail(std::move(what));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool valueMatches(const json::Value& value, const std::string& wanted) {
    if (const auto* s = value.ifString()) return *s == wanted;
    if (const auto* b = value.ifBool()) return wanted == (*b ? "true" : "false");
    if (const auto* i = value.ifInt64()) return wanted == std::to_string(*i);
    if (const auto* u = value.ifUInt64()) return wanted == std::to_string(*u);
    return false;
}

bool conditionMatches(const SearchFilter::Condition& condition, const json::Value& hit) {
    const json::Value* value = hit.find(condition.attribute);
    if (!value) return false;
    if (const auto* list = value->ifArray()) {
        for (const auto& element : *list)
            if (valueMatches(element, condition.value)) return true;
        return false;
    }
    return valueMatches(*value, condition.value);
}

}  // namespace

core::Result<SearchFilter, std::string> SearchFilter::parse(std::string_view text) {
    auto groups = Parser(text).run();
    if (!groups) return core::fail(groups.error());
    SearchFilter filter;
    filter.groups_ = std::move(*groups);
    return filter;
}

bool SearchFilter::matches(const json::Value& hit) const {
    for (const auto& group : groups_) {
        bool any = false;
        for (const auto& condition : group.anyOf) {
            if (conditionMatches(condition, hit)) {
                any = true;
                break;
            }
        }
        if (any == group.negated) return false;
    }
    return true;
}

}  // namespace orvio::services
