/*
 * Turns paths set by hand into ordinary monitor updates, so tests need neither real interfaces nor
 * polling. A FakeNetwork keeps one current path and weak references to the monitors it made;
 * setting its path stores it and then hands it to the monitors still alive. Each monitor records
 * the path and calls publish, which drops repeats and does nothing before start or after cancel. A
 * path set before start is not lost, because begin publishes the stored one.
 */
#include "reachability/FakePathMonitor.h"

#include <utility>

namespace reachability {

std::shared_ptr<FakePathMonitor> FakePathMonitor::make(Path path) {
    return std::make_shared<FakePathMonitor>(std::move(path));
}

void FakePathMonitor::setPath(Path path) {
    {
        // Held just for the assignment: publish takes the base class's mutex, and the two locks
        // are never held together.
        std::lock_guard lock(pathMutex_);
        path_ = path;
    }
    publish(std::move(path));  // nothing before start or after cancel
}

void FakePathMonitor::begin() {
    Path path;
    {
        std::lock_guard lock(pathMutex_);
        path = path_;
    }
    publish(std::move(path));
}

std::shared_ptr<FakeNetwork> FakeNetwork::make() {
    return make(wifi());
}

std::shared_ptr<FakeNetwork> FakeNetwork::make(Path path) {
    auto network = std::make_shared<FakeNetwork>();
    network->path_ = std::move(path);
    return network;
}

Path FakeNetwork::wifi(std::string name) {
    return {PathStatus::satisfied, {{std::move(name), InterfaceType::wifi}}};
}

Path FakeNetwork::wired(std::string name) {
    return {PathStatus::satisfied, {{std::move(name), InterfaceType::wiredEthernet}}};
}

Path FakeNetwork::cellular(std::string name) {
    return {PathStatus::satisfied, {{std::move(name), InterfaceType::cellular}}};
}

Path FakeNetwork::offline() {
    return {PathStatus::unsatisfied, {}};
}

void FakeNetwork::setPath(Path path) {
    std::vector<std::shared_ptr<FakePathMonitor>> live;
    {
        std::lock_guard lock(mutex_);
        path_ = path;
        // Strong references are collected under the lock and used after it, so the network's mutex
        // is not held while monitors take theirs.
        for (auto& weak : monitors_) {
            if (auto monitor = weak.lock()) live.push_back(std::move(monitor));
        }
        std::erase_if(monitors_, [](const auto& weak) { return weak.expired(); });
    }
    for (auto& monitor : live) monitor->setPath(path);
}

Path FakeNetwork::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::shared_ptr<PathMonitor> FakeNetwork::makeMonitor() {
    std::lock_guard lock(mutex_);
    // Reading the path and registering the monitor under one lock means a concurrent setPath
    // either supplies this first path or finds the monitor in the list.
    auto monitor = FakePathMonitor::make(path_);
    monitors_.push_back(monitor);
    ++made_;
    return monitor;
}

std::function<std::shared_ptr<PathMonitor>()> FakeNetwork::monitorFactory() {
    // The factory owns the network and keeps it alive; shared_from_this needs the network to be
    // held by a shared_ptr already.
    return [self = shared_from_this()] { return self->makeMonitor(); };
}

std::size_t FakeNetwork::monitorsMade() const {
    std::lock_guard lock(mutex_);
    return made_;
}

}  // namespace reachability
