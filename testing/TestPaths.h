#pragma once
// Where tests find the checkout's data: the app bundle's resources and the stand-in services' fixtures.
//
// The two paths are compiled into TestPaths.cpp alone, so every other test source compiles to the same object in
// any checkout and a compiler cache shared between checkouts serves them.
namespace orvio::testing {

/// The source tree's resources/ folder (the app bundle's contents).
const char* resourcesDir();
/// The source tree's services/fixtures/ folder.
const char* servicesFixturesDir();
/// The source tree's services/test-fixtures/ folder: records only tests give the services (odd search hits).
const char* servicesTestFixturesDir();

}  // namespace orvio::testing
