#include "shared/Models/JEXProgressValuesModel.h"

#include <algorithm>
#include <cctype>

namespace orvio {
namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const ProgressValue* JEXProgressValuesModel::find(const std::optional<std::string>& houseNumber) const {
    if (!houseNumber) return nullptr;
    for (const auto& [key, value] : progressValues) {
        if (equalIgnoringCase(key, *houseNumber)) return &value;
    }
    return nullptr;
}

std::optional<std::uint64_t> JEXProgressValuesModel::progressTime(const std::optional<std::string>& houseNumber) const {
    const ProgressValue* value = find(houseNumber);
    return value ? std::optional<std::uint64_t>(value->progress) : std::nullopt;
}

std::optional<bool> JEXProgressValuesModel::progressIsDone(const std::optional<std::string>& houseNumber) const {
    const ProgressValue* value = find(houseNumber);
    return value ? std::optional<bool>(value->isDone) : std::nullopt;
}

}  // namespace orvio
