/*
 * Returns paths fixed by build-time macros, so the build must define all three as strings.
 */
#include "testing/TestPaths.h"

namespace orvio::testing {

const char* resourcesDir() {
    return ORVIO_TEST_RESOURCES_DIR;
}

const char* servicesFixturesDir() {
    return ORVIO_TEST_SERVICES_FIXTURES;
}

const char* servicesTestFixturesDir() {
    return ORVIO_TEST_SERVICES_TEST_FIXTURES;
}

}  // namespace orvio::testing
