#pragma once
// The texts and analytics of the re-consent screen over the linked account's consent record: the summary (the
// record's message, a blank line and a fixed suffix naming the account web site), the details of what has changed
// (trimmed), and the screen's analytics values ("Reconsent", "orvio://screen/reconsent").
#include <memory>
#include <optional>
#include <string>

#include "device-link/LinkedAccountConsent.h"
#include "shared/Analytics/AnalyticsGTM.h"

namespace orvio {

class JEXConfig;

class ReconsentViewModel final : public AnalyticsGTM {
public:
    /// A null configuration takes the shared one.
    explicit ReconsentViewModel(devicelink::LinkedAccountConsent model,
                                std::shared_ptr<const JEXConfig> jexConfig = nullptr);

    /// The fixed suffix of the summary.
    static std::string consentSuffix();
    std::string consentMessage() const;
    std::optional<std::string> whatsChanged() const;
    const devicelink::LinkedAccountConsent& model() const { return model_; }

    // MARK: AnalyticsGTM
    std::optional<std::string> contentType() const override { return "screen"; }
    std::optional<std::string> gTitle() const override { return "Reconsent"; }
    std::optional<std::string> canonicalUrl() const override;
    std::optional<std::string> uri() const override;
    std::optional<std::string> href() const override { return "/reconsent"; }
    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }
    std::optional<std::string> screenType() const override { return "Reconsent"; }

private:
    std::shared_ptr<const JEXConfig> jexConfig_;
    devicelink::LinkedAccountConsent model_;
};

}  // namespace orvio
