#include "testing/LocalServices.h"

#include <gtest/gtest.h>

#include "net/TLSTrust.h"

namespace testing_support {

orvio::services::Server* startLocalServices(orvio::services::Options options) {
    auto started = orvio::services::Server::start(std::move(options));
    if (!started) {
        ADD_FAILURE() << "the local services did not start: " << started.error().description();
        return nullptr;
    }
    orvio::services::Server* server = started->release();
    if (!net::TLSTrust::addCertificatePEM(server->certificatePem())) {
        ADD_FAILURE() << "the local services' certificate could not be trusted";
        delete server;
        return nullptr;
    }
    return server;
}

void stopLocalServices(orvio::services::Server*& server) {
    delete server;
    server = nullptr;
    net::TLSTrust::removeAddedCertificates();
}

}  // namespace testing_support
