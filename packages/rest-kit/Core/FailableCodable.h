#pragma once
// A value that decodes as T when it can and as nothing when it cannot, without failing the record or the list
// around it. It decodes from the value at its own position; the error of a failed decoding is dropped.
#include <optional>

#include "json/Decoder.h"

namespace restkit {

template <class T>
struct FailableCodable {
    std::optional<T> wrappedValue;

    friend bool operator==(const FailableCodable&, const FailableCodable&) = default;
};

}  // namespace restkit

template <class T>
struct json::Decode<restkit::FailableCodable<T>> {
    using Output = restkit::FailableCodable<T>;
    static core::Result<Output, DecodingError> read(const Value& v, const detail::Where& at) {
        auto r = Decode<T>::read(v, at);
        if (!r) return Output{};
        return Output{std::optional<T>(std::move(*r))};
    }
};
