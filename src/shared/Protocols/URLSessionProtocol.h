#pragma once
// The seam over URL loading: whatever makes data tasks. `net::Session` is that interface (a request and a
// completion that gets optional data, an optional response and an optional error; a suspended task back), and
// both the real session and the fake of tests implement it, so code that takes a `URLSessionProtocol` runs on
// either:
//
//   void fetchAvatar(URLSessionProtocol& session, foundation::URLRequest request);
//   fetchAvatar(*net::Session::shared(), request);      // the app
//   fetchAvatar(*net::FakeSession::make(), request);    // a test
#include "net/Session.h"

namespace orvio {

using URLSessionProtocol = net::Session;

}  // namespace orvio
