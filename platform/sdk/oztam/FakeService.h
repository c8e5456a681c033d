#pragma once
// A service for tests: every call with its arguments and the position readings, per service. `FakeServices`
// installs a factory that makes fakes (or, when told, makes nothing) and lists them.
#include <memory>
#include <vector>

#include "oztam/Service.h"

namespace oztam {

class FakeService final : public Service {
public:
    explicit FakeService(ServiceIdentity identity) : Service(std::move(identity)) {}
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> callNames() const {
        std::vector<std::string> out;
        for (const auto& c : calls_) out.push_back(c.name);
        return out;
    }

protected:
    void record(const Call& call) override { calls_.push_back(call); }

private:
    std::vector<Call> calls_;
};

class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
    /// When false, `Service::make` answers none (the service could not be made).
    void setCanMake(bool canMake) { *canMake_ = canMake; }
    const std::vector<std::shared_ptr<FakeService>>& made() const { return *made_; }

private:
    std::shared_ptr<bool> canMake_ = std::make_shared<bool>(true);
    std::shared_ptr<std::vector<std::shared_ptr<FakeService>>> made_ =
        std::make_shared<std::vector<std::shared_ptr<FakeService>>>();
    Service::Factory previous_;
};

}  // namespace oztam
