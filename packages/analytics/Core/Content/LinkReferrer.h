#pragma once
// Where a navigation came from: the chosen content, the module that offered it and its position there. Travels
// as a typed value in screen, module and media contexts; reporters read it back by type.
//
// Equality is equality of hash values. The hash is `combineHashes` of: the content type's hash, the text hashes
// of the content id, the source's raw text and the module label, the integer hashes of the item and list
// positions, then the text hash of each present optional in the order moduleId, modulecontext, modulePath,
// recipeid, variantid (an absent one adds nothing, so the position of an optional text does not count).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/MediaType.h"

namespace analytics {

/// The standard library's hash of a text or a whole number, as a signed 64-bit value.
std::int64_t textHash(std::string_view text);
std::int64_t intHash(std::int64_t value);
/// seed ^ (value + 0x9E3779B97F4A7C15 + (seed << 6) + (seed >> 2)), on 64-bit patterns with wrapping arithmetic
/// and a logical right shift.
std::int64_t combineHashValues(std::int64_t seed, std::int64_t value);
/// Folds the list from the left with `combineHashValues`, starting from 0; an empty list gives 0.
std::int64_t combineHashes(const std::vector<std::int64_t>& hashes);

class LinkReferrer {
public:
    /// Argument order as in the original: recipeid, variantid and listPosition come before modulePath.
    LinkReferrer(MediaType contentType, std::string contentId, ContentSource contentSource, std::int64_t itemPosition,
                 std::string moduleLabel, std::optional<std::string> moduleId, std::optional<std::string> modulecontext,
                 std::optional<std::string> recipeid, std::optional<std::string> variantid, std::int64_t listPosition,
                 std::optional<std::string> modulePath);
    LinkReferrer(ModuleType contentType, std::string contentId, ContentSource contentSource, std::int64_t itemPosition,
                 std::string moduleLabel, std::optional<std::string> moduleId, std::optional<std::string> modulecontext,
                 std::optional<std::string> recipeid, std::optional<std::string> variantid, std::int64_t listPosition,
                 std::optional<std::string> modulePath);

    const LinkReferrerContentType& contentType() const { return contentType_; }
    const std::string& contentId() const { return contentId_; }
    ContentSource contentSource() const { return contentSource_; }
    std::int64_t itemPosition() const { return itemPosition_; }
    const std::string& moduleLabel() const { return moduleLabel_; }
    const std::optional<std::string>& moduleId() const { return moduleId_; }
    const std::optional<std::string>& modulecontext() const { return modulecontext_; }
    const std::optional<std::string>& modulePath() const { return modulePath_; }
    const std::optional<std::string>& recipeid() const { return recipeid_; }
    const std::optional<std::string>& variantid() const { return variantid_; }
    std::int64_t listPosition() const { return listPosition_; }

    std::int64_t hashValue() const;
    friend bool operator==(const LinkReferrer& a, const LinkReferrer& b) { return a.hashValue() == b.hashValue(); }

private:
    LinkReferrer(LinkReferrerContentType contentType, std::string contentId, ContentSource contentSource,
                 std::int64_t itemPosition, std::string moduleLabel, std::optional<std::string> moduleId,
                 std::optional<std::string> modulecontext, std::optional<std::string> recipeid,
                 std::optional<std::string> variantid, std::int64_t listPosition,
                 std::optional<std::string> modulePath);

    LinkReferrerContentType contentType_;
    std::string contentId_;
    ContentSource contentSource_;
    std::int64_t itemPosition_;
    std::string moduleLabel_;
    std::optional<std::string> moduleId_;
    std::optional<std::string> modulecontext_;
    std::optional<std::string> modulePath_;
    std::optional<std::string> recipeid_;
    std::optional<std::string> variantid_;
    std::int64_t listPosition_;
};

inline std::size_t hashValue(const LinkReferrer& referrer) {
    return static_cast<std::size_t>(referrer.hashValue());
}

/// What rendered a screen or an item. Equality is equality of hash values (over the four fields' texts).
class RenderContext {
public:
    RenderContext(ContentSource source, MediaType type, std::string id, std::string generator)
        : source_(source), type_(type), id_(std::move(id)), generator_(std::move(generator)) {}

    ContentSource source() const { return source_; }
    MediaType type() const { return type_; }
    const std::string& id() const { return id_; }
    const std::string& generator() const { return generator_; }

    std::size_t hashValue() const;
    friend bool operator==(const RenderContext& a, const RenderContext& b) { return a.hashValue() == b.hashValue(); }

private:
    ContentSource source_;
    MediaType type_;
    std::string id_;
    std::string generator_;
};

inline std::size_t hashValue(const RenderContext& context) {
    return context.hashValue();
}

}  // namespace analytics
