#pragma once
// The console: lines for the developer on standard output. Tests install a capturing sink. Secrets never go here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::console {

/// Writes one line (a newline is added). Thread-safe.
void print(std::string_view line);

/// Replaces where lines go; returns the previous sink. An empty function restores standard output.
using Sink = std::function<void(std::string_view line)>;
Sink setSink(Sink sink);

/// RAII: captures every printed line while alive (restores the previous sink afterwards).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<std::string> lines() const;

private:
    struct State;
    State* state_;
    Sink previous_;
};

}  // namespace foundation::console
