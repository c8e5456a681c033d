#pragma once
// The who's-watching picker's model: the account's profiles in the order the profile manager delivered them
// (oldest first), and whether another profile may be created. Rebuilt for every list, never updated.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "rest-kit/kolvo/Dataset/Subprofile.h"

namespace orvio {

class JEXLinkAccountManager;

class SubprofilesViewModel {
public:
    /// The most profiles an account may have.
    static constexpr std::size_t kMaxSubprofiles = 5;

    /// `linkAccountManager` defaults to the shared one.
    explicit SubprofilesViewModel(std::vector<restkit::Subprofile> subprofiles,
                                  std::shared_ptr<const JEXLinkAccountManager> linkAccountManager = nullptr);

    const std::vector<restkit::Subprofile>& subprofiles() const { return subprofiles_; }
    /// A linked standard account with fewer than five profiles; read anew each time.
    bool canCreateNewSubprofile() const;
    /// The position of the first profile with the same uid; none when there is none.
    std::optional<std::size_t> firstIndex(const restkit::Subprofile& subprofile) const;

private:
    std::vector<restkit::Subprofile> subprofiles_;
    std::shared_ptr<const JEXLinkAccountManager> accountManager_;
};

}  // namespace orvio
