#pragma once
// The one programme index of the hosted search stand-in, built once from the catalogue fixtures: a "Program" hit
// per show and per film of no show, a "VideoEpisode" hit per episode, then the extra hits of search/extra-hits.json
// (real-looking content only: every viewer of the stand-in sees them) and of any further files the embedder names (the
// tests' odd records). Read-only once built, so any server thread may query it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"
#include "services/search/SearchFilter.h"

namespace orvio::services {

class Fixtures;

class SearchIndex {
public:
    /// The error names the file and member of the first problem in the extra hits. Each of `moreHits` must exist.
    static core::Result<SearchIndex, std::string> build(const Fixtures& fixtures,
                                                        const std::vector<std::filesystem::path>& moreHits = {});
    /// An index over the given hits, in rank order (tests).
    static SearchIndex fromHits(std::vector<json::Value> hits);

    /// Hits whose every query word prefixes a word of "title", "showTitle", "episodeTitle" or "synopsis" (ASCII
    /// case-insensitive) and that pass the filter; in fixture rank order, then by title.
    std::vector<const json::Value*> search(std::string_view query, const SearchFilter& filter) const;

    std::size_t size() const { return hits_.size(); }

private:
    struct Entry {
        json::Value hit;
        std::int64_t rank = 0;
        std::vector<std::string> words;
    };
    static core::Result<void, std::string> addHitsFile(std::vector<Entry>& hits, const std::filesystem::path& path);
    std::vector<Entry> hits_;
};

/// Lower-cased ASCII words: runs of letters, digits and non-ASCII bytes.
std::vector<std::string> searchWords(std::string_view text);

}  // namespace orvio::services
