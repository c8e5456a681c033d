/*
 * Decides from the link account whether the picker may offer a new profile, and finds profiles in
 * its list by identifier. The list is fixed at construction, while the account is asked again on
 * each call.
 */
#include "tvOS/Screens/Subprofiles/SubprofilesViewModel.h"

#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

SubprofilesViewModel::SubprofilesViewModel(std::vector<restkit::Subprofile> subprofiles,
                                           std::shared_ptr<const JEXLinkAccountManager> linkAccountManager)
    : subprofiles_(std::move(subprofiles)),
      accountManager_(linkAccountManager ? std::move(linkAccountManager) : JEXLinkAccountManager::shared()) {}

bool SubprofilesViewModel::canCreateNewSubprofile() const {
    // A missing manager counts as not linked, since the shared one is not assumed to exist either.
    if (!accountManager_ || !accountManager_->isLinked()) return false;
    if (accountManager_->linkedAccountType() != devicelink::AccountType::Standard) return false;
    // Four profiles still allow a fifth; five or more allow none.
    return subprofiles_.size() < kMaxSubprofiles;
}

std::optional<std::size_t> SubprofilesViewModel::firstIndex(const restkit::Subprofile& subprofile) const {
    for (std::size_t i = 0; i < subprofiles_.size(); ++i) {
        if (subprofiles_[i].uid() == subprofile.uid()) return i;
    }
    return std::nullopt;
}

}  // namespace orvio
