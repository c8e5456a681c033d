#pragma once
// The local stand-in services for integration tests: started in this process on an ephemeral loopback port, with
// the URL session trusting their certificate.
//
//   static inline testing_support::LocalServicesPtr server_;
//   static void SetUpTestSuite() { server_ = testing_support::startLocalServices(options); }
//   static void TearDownTestSuite() { server_.reset(); }   // stops them and forgets their certificate
#include <memory>

#include "services/Options.h"
#include "services/Server.h"

namespace testing_support {

/// Stops the services and forgets the certificates trusted for them.
struct StopLocalServices {
    void operator()(orvio::services::Server* server) const;
};
using LocalServicesPtr = std::unique_ptr<orvio::services::Server, StopLocalServices>;

/// Starts the services and trusts their certificate. On failure it fails the running test (or suite) with the
/// reason and answers null.
LocalServicesPtr startLocalServices(orvio::services::Options options);

}  // namespace testing_support
