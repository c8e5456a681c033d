#pragma once
// The login API under /login/latest: device link codes ("ctv/link"), link status ("ctv/status"), unlink
// ("ctv/unlink") and consent ("ctv/consent"), all behind the "X-API-KEY" header. A person links a code on the
// activation page (/activate); tests link through /_control/link, /_control/devices/{id}/link and …/unlink, read
// /_control/codes and /_control/devices, and change an account with PATCH /_control/accounts/{uid}. With an
// auto-link delay, a status request from a device whose live code is at least that old links it to the default
// account (evaluated as requests arrive, no timer).
//
// Accounts come from accounts.json: {"accounts": {uid: {"email", "displayName", "accountType"?, "default"?,
// "consent": {"isConsentGranted", "consentMessage"?, "whatsChanged"?}, "lastLoginLocation"?: {"country", "state",
// "city"}}}, "linkedDevices"?: [{"deviceId", "account", "deviceName"?}]}; other members are for other services.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"
#include "services/ServiceModule.h"
#include "services/SharedState.h"

namespace orvio::services {

class LoginService : public ServiceModule {
public:
    using Account = services::Account;
    struct Device {
        std::string name;
        std::optional<std::string> account;
        double linkedAt = 0;
    };
    struct Code {
        std::string deviceId;
        std::string product;
        double issued = 0;
        double expires = 0;
        bool linked = false;
    };
    /// What accounts.json gives.
    struct Table {
        std::map<std::string, Account> accounts;
        std::string defaultAccount;
        std::map<std::string, Device> devices;  // pre-linked devices
    };

    explicit LoginService(const ServiceContext& context);
    std::vector<std::string> prefixes() const override {
        return {"/login/latest",     "/activate",       "/_control/link",
                "/_control/devices", "/_control/codes", "/_control/accounts"};
    }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;
    void reset() override;

    /// Reads the document of accounts.json; `defaultAccount` (from settings.json) wins over a "default" flag.
    /// The error names the member at fault.
    static core::Result<Table, std::string> load(const json::Value& document, const std::string& defaultAccount);

private:
    enum class LinkOutcome { linked, unknownCode, expired, alreadyLinked, unknownAccount };

    std::optional<Response> api(const Request& request, const std::vector<std::string>& rest);
    Response activation(const Request& request);
    std::optional<Response> control(const Request& request);

    /// With `announceLinkCodes`: one line on standard error saying where to enter the code.
    void announceCode(const std::string& code, const std::string& origin) const;

    // Under mutex_.
    void resetLocked();
    std::string newCodeLocked();
    std::string nextRequestIdLocked();
    LinkOutcome linkCodeLocked(const std::string& code, const std::optional<std::string>& account, double now,
                               std::string* deviceId);
    void autoLinkLocked(const std::string& deviceId, double now);
    json::Value detailLocked(const std::string& deviceId, const Device& device, const Account& account) const;
    json::Value saveLocked() const;
    core::Result<core::Void, std::string> restore(const json::Value& section);

    ServiceContext context_;
    Table fixtures_;
    std::optional<std::string> loadError_;

    mutable std::mutex mutex_;  // taken before the account book's
    std::map<std::string, Device> devices_;
    std::map<std::string, Code> codes_;  // code → its device; one live code per device
    std::mt19937_64 random_;
    std::uint64_t requests_ = 0;
};

}  // namespace orvio::services
