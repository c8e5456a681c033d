#pragma once
// The saved-item endpoints of the user-data service: the watchlist of shows and the favourite live streams. None
// sends a body. House numbers are single percent-encoded path segments (see KolvoURI).
#include <cstdint>
#include <optional>
#include <string>

#include "rest-kit/kolvo/Common/KolvoURI.h"
#include "rest-kit/kolvo/Common/SourceSystem.h"
#include "rest-kit/kolvo/History/KolvoSlug.h"

namespace restkit {

/// PATCH "v2/saved/livestreams/video/<houseNumber>"; "UID", "raw"=1, "order"=1, "source".
class AddLivestreamURI final : public KolvoURI {
public:
    AddLivestreamURI(std::string uid, std::string houseNumber, SourceSystem source)
        : uid_(std::move(uid)), houseNumber_(std::move(houseNumber)), source_(source) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return "PATCH"; }
    bool isBuildable() const override { return pathSegment(houseNumber_).has_value(); }

private:
    std::string uid_;
    std::string houseNumber_;
    SourceSystem source_;
};

/// POST "v2/saved/<slug>/show/<id>" (without a slug: "v2/saved"); "UID", "raw"=1, "source".
class AddShowURI final : public KolvoURI {
public:
    AddShowURI(std::string uid, std::int64_t showId, SourceSystem source, std::optional<KolvoSlug> slug)
        : uid_(std::move(uid)), id_(showId), source_(source), slug_(slug) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return "POST"; }

private:
    std::string uid_;
    std::int64_t id_;
    SourceSystem source_;
    std::optional<KolvoSlug> slug_;
};

/// DELETE "v2/saved/<slug>" (without a slug: "v2/saved"); "UID", "source".
class DeleteSavedURI final : public KolvoURI {
public:
    DeleteSavedURI(std::string uid, SourceSystem source, std::optional<KolvoSlug> slug)
        : uid_(std::move(uid)), source_(source), slug_(slug) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return "DELETE"; }

private:
    std::string uid_;
    SourceSystem source_;
    std::optional<KolvoSlug> slug_;
};

/// DELETE "v2/saved/<slug>/show/<id>"; "UID", "source".
class DeleteShowURI final : public KolvoURI {
public:
    DeleteShowURI(std::string uid, std::int64_t showId, SourceSystem source, KolvoSlug slug)
        : uid_(std::move(uid)), id_(showId), source_(source), slug_(slug) {}
    std::string path() const override;
    QueryItems queryItems() const override;
    std::optional<std::string> httpMethod() const override { return "DELETE"; }

private:
    std::string uid_;
    std::int64_t id_;
    SourceSystem source_;
    KolvoSlug slug_;
};

/// GET "v2/saved/livestreams/video"; "UID", "raw"=1, "orderBy"="updated", "source".
class ListAllLivestreamsURI final : public KolvoURI {
public:
    ListAllLivestreamsURI(std::string uid, SourceSystem source) : uid_(std::move(uid)), source_(source) {}
    std::string path() const override { return "v2/saved/livestreams/video"; }
    QueryItems queryItems() const override;

private:
    std::string uid_;
    SourceSystem source_;
};

/// GET "v2/saved/<slug>/show" (without a slug: "v2/saved"); "UID", "raw"=1, "source".
class ListAllShowsURI final : public KolvoURI {
public:
    ListAllShowsURI(std::string uid, SourceSystem source, std::optional<KolvoSlug> slug)
        : uid_(std::move(uid)), source_(source), slug_(slug) {}
    std::string path() const override;
    QueryItems queryItems() const override;

private:
    std::string uid_;
    SourceSystem source_;
    std::optional<KolvoSlug> slug_;
};

}  // namespace restkit
