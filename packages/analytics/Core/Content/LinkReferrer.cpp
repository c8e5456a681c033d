/*
 * Builds link referrers and reduces them, their content types and render contexts to hash values.
 * Both public constructors wrap their enum in a content type and delegate to the private one,
 * which stores the fields. For hashing, each field becomes a signed 64-bit number, and the numbers
 * are folded in a fixed order. Since referrers and render contexts compare by hash, a change to
 * that order or to the hashed fields changes which values are equal.
 */
#include "analytics/Core/Content/LinkReferrer.h"

#include <bit>
#include <functional>
#include <string_view>

namespace analytics {

// std::hash promises the same result only within one run of the program, so these values must not
// be stored or compared between runs. Results above the signed range wrap to negative numbers.
std::int64_t textHash(std::string_view text) {
    return static_cast<std::int64_t>(std::hash<std::string_view>{}(text));
}

std::int64_t intHash(std::int64_t value) {
    return static_cast<std::int64_t>(std::hash<std::int64_t>{}(value));
}

// The result depends on argument order. With seed 1 and value 0 the sum is 0x9E3779B97F4A7C15 + 64
// + 0 = 0x9E3779B97F4A7C55, and the final xor with 1 gives 0x9E3779B97F4A7C54, a negative number
// once signed.
std::int64_t combineHashValues(std::int64_t seed, std::int64_t value) {
    // Unsigned copies are needed because signed overflow is undefined and a right shift of a
    // negative number would copy the sign bit.
    const auto s = std::bit_cast<std::uint64_t>(seed);
    const auto v = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t a = v + 0x9E3779B97F4A7C15ULL;
    const std::uint64_t b = a + (s << 6);
    const std::uint64_t c = b + (s >> 2);
    return std::bit_cast<std::int64_t>(s ^ c);
}

std::int64_t combineHashes(const std::vector<std::int64_t>& hashes) {
    std::int64_t seed = 0;
    // A hash of 0 still changes the seed, so a list holding one 0 differs from an empty list.
    for (std::int64_t h : hashes) seed = combineHashValues(seed, h);
    return seed;
}

std::size_t LinkReferrerContentType::hashValue() const {
    const std::size_t index = value_.index();
    const std::string_view raw = std::visit([](auto payload) { return toRaw(payload); }, value_);
    // The index serves as the seed, so equal raw texts in the two enums would still hash apart.
    // For a media type the seed is 0, which leaves the text hash plus the constant.
    return static_cast<std::size_t>(combineHashValues(static_cast<std::int64_t>(index), textHash(raw)));
}

LinkReferrer::LinkReferrer(MediaType contentType, std::string contentId, ContentSource contentSource,
                           std::int64_t itemPosition, std::string moduleLabel, std::optional<std::string> moduleId,
                           std::optional<std::string> modulecontext, std::optional<std::string> recipeid,
                           std::optional<std::string> variantid, std::int64_t listPosition,
                           std::optional<std::string> modulePath)
    : LinkReferrer(LinkReferrerContentType::mediaType(contentType), std::move(contentId), contentSource, itemPosition,
                   std::move(moduleLabel), std::move(moduleId), std::move(modulecontext), std::move(recipeid),
                   std::move(variantid), listPosition, std::move(modulePath)) {}

LinkReferrer::LinkReferrer(ModuleType contentType, std::string contentId, ContentSource contentSource,
                           std::int64_t itemPosition, std::string moduleLabel, std::optional<std::string> moduleId,
                           std::optional<std::string> modulecontext, std::optional<std::string> recipeid,
                           std::optional<std::string> variantid, std::int64_t listPosition,
                           std::optional<std::string> modulePath)
    : LinkReferrer(LinkReferrerContentType::moduleType(contentType), std::move(contentId), contentSource, itemPosition,
                   std::move(moduleLabel), std::move(moduleId), std::move(modulecontext), std::move(recipeid),
                   std::move(variantid), listPosition, std::move(modulePath)) {}

// Both public constructors end here. Values are stored as given, without range checks on the
// positions.
LinkReferrer::LinkReferrer(LinkReferrerContentType contentType, std::string contentId, ContentSource contentSource,
                           std::int64_t itemPosition, std::string moduleLabel, std::optional<std::string> moduleId,
                           std::optional<std::string> modulecontext, std::optional<std::string> recipeid,
                           std::optional<std::string> variantid, std::int64_t listPosition,
                           std::optional<std::string> modulePath)
    : contentType_(std::move(contentType)),
      contentId_(std::move(contentId)),
      contentSource_(contentSource),
      itemPosition_(itemPosition),
      moduleLabel_(std::move(moduleLabel)),
      moduleId_(std::move(moduleId)),
      modulecontext_(std::move(modulecontext)),
      modulePath_(std::move(modulePath)),
      recipeid_(std::move(recipeid)),
      variantid_(std::move(variantid)),
      listPosition_(listPosition) {}

std::int64_t LinkReferrer::hashValue() const {
    std::vector<std::int64_t> hashes{
        static_cast<std::int64_t>(contentType_.hashValue()),
        textHash(contentId_),
        textHash(toRaw(contentSource_)),
        intHash(itemPosition_),
        textHash(moduleLabel_),
        intHash(listPosition_),
    };
    for (const auto* optional : {&moduleId_, &modulecontext_, &modulePath_, &recipeid_, &variantid_}) {
        // Tests presence, not content: a present but empty string still adds an entry.
        if (*optional) hashes.push_back(textHash(**optional));
    }
    return combineHashes(hashes);
}

std::size_t RenderContext::hashValue() const {
    std::int64_t seed = 0;
    // The explicit string_view conversions give the braced list a single element type, which the
    // loop needs to deduce it.
    for (std::string_view text : {toRaw(source_), toRaw(type_), std::string_view(id_), std::string_view(generator_)}) {
        seed = combineHashValues(seed, textHash(text));
    }
    return static_cast<std::size_t>(seed);
}

}  // namespace analytics
