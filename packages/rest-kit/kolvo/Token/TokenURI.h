#pragma once
// The token request: GET "v2/token" with "UID" and "source", nothing else.
#include <string>

#include "rest-kit/kolvo/Common/KolvoURI.h"
#include "rest-kit/kolvo/Common/SourceSystem.h"

namespace restkit {

class TokenURI final : public KolvoURI {
public:
    TokenURI(std::string uid, SourceSystem source) : uid_(std::move(uid)), source_(source) {}

    const std::string& uid() const { return uid_; }
    SourceSystem source() const { return source_; }

    std::string path() const override { return "v2/token"; }
    QueryItems queryItems() const override;

private:
    std::string uid_;
    SourceSystem source_;
};

}  // namespace restkit
