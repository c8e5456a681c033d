#pragma once
#include <functional>
#include <memory>
#include <string>

namespace dispatch {

/// An operation queue over the shared pool. With maxConcurrentOperationCount 1, operations run one at a time in
/// the order added. Default: unlimited (-1, as any negative count); 0 holds every operation until raised.
class OperationQueue {
public:
    static std::shared_ptr<OperationQueue> make(std::string name, int maxConcurrentOperationCount = -1);

    const std::string& name() const;
    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    void addOperation(std::function<void()> fn);
    /// Blocks until every added operation has finished.
    void waitUntilAllOperationsAreFinished();
    std::size_t operationCount() const;

    struct Impl;

private:
    explicit OperationQueue(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace dispatch
