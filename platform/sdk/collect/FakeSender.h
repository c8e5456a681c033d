#pragma once
// A sender for tests: keeps every request as sent, in order, and sends nothing.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "collect/Sender.h"

namespace collect {

class FakeSender final : public Sender {
public:
    static std::shared_ptr<FakeSender> make() { return std::make_shared<FakeSender>(); }

    void send(foundation::URLRequest request) override;

    std::vector<foundation::URLRequest> requests() const;
    std::size_t requestCount() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<foundation::URLRequest> requests_;
};

}  // namespace collect
