/*
 * Turns a parameter set into an immutable V2 request and writes its path and JSON body. The body
 * starts in encode, which json::encode drives; encodedPostData wraps the resulting text as data or
 * passes the error on, and postData reduces that to a plain optional. Nothing is cached, so each
 * call encodes again from the constant members.
 */
#include "rest-kit/recs/V2/RecsModuleURI.h"

namespace restkit {

RecsModuleURI::RecsModuleURI(Parameters p)
    : moduleId(std::move(p.moduleId)),
      userId(std::move(p.userId)),
      accountId(std::move(p.accountId)),
      subprofileId(std::move(p.subprofileId)),
      moduleContext(std::move(p.moduleContext)),
      limit(p.limit),
      excludeFilter(std::move(p.exclude)),
      includeFilter(std::move(p.include)),
      httpMethod_(std::move(p.httpMethod)) {}

std::string RecsModuleURI::path() const {
    return "api/v2/recommendations/" + moduleId;
}

void RecsModuleURI::encode(json::KeyedWriter& w) const {
    w.encode("limit", limit);
    w.encodeIfPresent("userid", userId);
    w.encodeIfPresent("accountid", accountId);
    w.encodeIfPresent("subprofileid", subprofileId);
    // The context item goes out as its joined text, not as an object with three members.
    if (moduleContext) w.encode("context", moduleContext->recContextURI());
    // Leaving here keeps "contentfilter" out of the body altogether when there is nothing to
    // filter; past this point at least one list has entries.
    if (excludeFilter.empty() && includeFilter.empty()) return;
    auto texts = [](const std::vector<RecsModuleContext>& list) {
        std::vector<std::string> out;
        out.reserve(list.size());
        for (const auto& item : list) out.push_back(item.recContextURI());
        return out;
    };
    // Only a list with entries gets its key, so excluding one item writes "excludes" and no empty
    // "includes".
    auto filter = w.nestedKeyed("contentfilter");
    if (!excludeFilter.empty()) filter.encode("excludes", texts(excludeFilter));
    if (!includeFilter.empty()) filter.encode("includes", texts(includeFilter));
}

core::Result<std::optional<foundation::Data>, json::EncodingError> RecsModuleURI::encodedPostData() const {
    auto text = json::encode(*this);
    if (!text) return core::fail(std::move(text.error()));
    return std::optional<foundation::Data>(foundation::dataFromText(*text));
}

std::optional<foundation::Data> RecsModuleURI::postData() const {
    auto body = encodedPostData();
    // The error is dropped here, so callers that need the reason for a missing body must use
    // encodedPostData.
    return body ? *body : std::nullopt;
}

}  // namespace restkit
