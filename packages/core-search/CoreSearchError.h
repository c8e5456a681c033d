#pragma once
// The failure of one search: the client's error passed on unchanged, or a failure the engine found itself (its
// only message is "empty response").
#include <memory>
#include <string>

#include "foundation/Error.h"

namespace coresearch {

class CoreSearchError {
public:
    enum class Kind { serverError, general };

    static CoreSearchError serverError(foundation::ErrorPtr error);
    static CoreSearchError general(std::string message);

    Kind kind() const { return kind_; }
    /// The client's error (serverError only).
    const foundation::ErrorPtr& error() const { return error_; }
    /// The message (general only).
    const std::string& message() const { return message_; }

    /// English text: the client's description, or the message.
    std::string describe() const;
    /// As a platform error: domain "JEXCoreSearch.CoreSearchError", code 0 (serverError) or 1 (general), the
    /// client's error as the underlying error.
    foundation::ErrorPtr asError() const;

    friend bool operator==(const CoreSearchError& a, const CoreSearchError& b) {
        return a.kind_ == b.kind_ && a.error_ == b.error_ && a.message_ == b.message_;
    }

private:
    CoreSearchError(Kind kind, foundation::ErrorPtr error, std::string message)
        : kind_(kind), error_(std::move(error)), message_(std::move(message)) {}

    Kind kind_;
    foundation::ErrorPtr error_;
    std::string message_;
};

}  // namespace coresearch
