#include "testing/LocalServices.h"

#include <gtest/gtest.h>

#include "net/TLSTrust.h"

namespace testing_support {

void StopLocalServices::operator()(orvio::services::Server* server) const {
    // The suite is over: the URL session's idle keep-alive connections need not hold the stop until they time out.
    server->endIdleConnections();
    delete server;
    net::TLSTrust::removeAddedCertificates();
}

LocalServicesPtr startLocalServices(orvio::services::Options options) {
    // Like the app's own: one client at a time.
    if (!options.workerThreads) options.workerThreads = orvio::services::Options::kOneAppWorkerThreads;
    auto started = orvio::services::Server::start(std::move(options));
    if (!started) {
        ADD_FAILURE() << "the local services did not start: " << started.error().description();
        return nullptr;
    }
    if (!net::TLSTrust::addCertificatePEM((*started)->certificatePem())) {
        ADD_FAILURE() << "the local services' certificate could not be trusted";
        return nullptr;
    }
    return LocalServicesPtr(started->release());
}

}  // namespace testing_support
