#pragma once
// SDK recordings of the Firebase stand-ins: POST /sdk/firebase-analytics and POST /sdk/crashlytics, one JSON object
// per call, answered 204 at once and recorded in the hit store under the collector of the same name:
//   firebase-analytics  {"appInstanceId","name","params":{text: text},"timestampMs"}
//   crashlytics         {"kind":"nonFatal","domain","code","userInfo":{…},"timestampMs"}
// A post that does not have that form is still recorded, with accepted false and its problems.
#include <optional>
#include <string>
#include <vector>

#include "services/ServiceModule.h"

namespace orvio::services {

class FirebaseSdkRecordings : public ServiceModule {
public:
    explicit FirebaseSdkRecordings(const ServiceContext& context) : context_(context) {}
    std::vector<std::string> prefixes() const override { return {"/sdk/firebase-analytics", "/sdk/crashlytics"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;

    /// The problems of a body posted to `collector` ("firebase-analytics" or "crashlytics"); empty when none.
    static std::vector<std::string> problems(const std::string& collector, const std::string& body);

private:
    ServiceContext context_;
};

}  // namespace orvio::services
