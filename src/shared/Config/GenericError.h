#pragma once
// The texts of the generic failure alert.

namespace orvio {

struct GenericError {
    static constexpr const char* title = "Something went wrong";
    static constexpr const char* message = "Please try again later";
};

}  // namespace orvio
