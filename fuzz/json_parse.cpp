// JSON text: parsing, and what parsed writes back to text that parses to the same document.
#include <cstdlib>

#include "FuzzDecode.h"

namespace {

/// Equal documents, numbers compared by value: a double written without a fraction ("0.0" -> "0") reads back
/// as an integer of the same value.
double numberOf(const json::Value& v) {
    if (const auto* i = v.ifInt64()) return static_cast<double>(*i);
    if (const auto* u = v.ifUInt64()) return static_cast<double>(*u);
    return *v.ifDouble();
}

bool sameDocument(const json::Value& a, const json::Value& b) {
    if (a.isNumber() && b.isNumber()) {
        if (a.kind() == b.kind() && !a.isIntegerBeyond64Bits() && !b.isIntegerBeyond64Bits()) return a == b;
        return numberOf(a) == numberOf(b);
    }
    if (a.kind() != b.kind()) return false;
    if (a.isArray()) {
        const auto& x = a.asArray();
        const auto& y = b.asArray();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameDocument(x[i], y[i])) return false;
        return true;
    }
    if (a.isObject()) {
        const auto& x = a.asObject();
        const auto& y = b.asObject();
        if (x.size() != y.size()) return false;
        for (const auto& member : x) {
            const auto* other = y.find(member.key);
            if (!other || !sameDocument(member.value, *other)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto document = json::parse(std::span<const std::uint8_t>(data, size));
    if (!document) return 0;
    auto text = json::serialize(*document);
    if (!text) return 0;  // numbers that cannot be written (not finite) are refused, not mangled
    auto again = json::parse(*text);
    if (!again || !sameDocument(*again, *document)) std::abort();
    return 0;
}
