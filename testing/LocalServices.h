#pragma once
// The local stand-in services for integration tests: started in this process on an ephemeral loopback port, with
// the URL session trusting their certificate.
#include "services/Options.h"
#include "services/Server.h"

namespace testing_support {

/// Starts the services and trusts their certificate. On failure it fails the running test (or suite) with the
/// reason and answers null.
orvio::services::Server* startLocalServices(orvio::services::Options options);

/// Stops the services started above (null is fine), sets the pointer to null and forgets the trusted certificate.
void stopLocalServices(orvio::services::Server*& server);

}  // namespace testing_support
