#pragma once
// Notifications of one name as a publisher: each subscription registers a synchronous observer (delivery on
// the posting thread, in registration order) and removes it when cancelled. It never completes.
#include <memory>
#include <string>

#include "foundation/NotificationCenter.h"
#include "rx/Publisher.h"

namespace rx {

class NotificationPublisher {
public:
    /// Notifications named `name` posted to `center`; with a non-null `senderFilter`, only those of that sender.
    static Publisher<foundation::Notification, Never> make(std::shared_ptr<foundation::NotificationCenter> center,
                                                           std::string name,
                                                           foundation::NotificationSender senderFilter = nullptr);
    /// The same on the default centre.
    static Publisher<foundation::Notification, Never> make(std::string name,
                                                           foundation::NotificationSender senderFilter = nullptr);
};

}  // namespace rx
