#pragma once
// An endpoint given by a reference the server handed out: the reference is the path, unchanged (a query or
// fragment it holds is not split off), with query items of the caller's choice.
#include <string>

#include "rest-kit/Core/ResourceURI.h"

namespace restkit {

class HrefURI final : public ResourceURI {
public:
    explicit HrefURI(std::string href, QueryItems queryItems = {})
        : queryItems_(std::move(queryItems)), href_(std::move(href)) {}

    std::string path() const override { return href_; }
    QueryItems queryItems() const override { return queryItems_; }
    const std::string& href() const { return href_; }

private:
    QueryItems queryItems_;
    std::string href_;
};

}  // namespace restkit
