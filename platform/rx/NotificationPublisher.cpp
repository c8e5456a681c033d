/*
 * Adapts a notification centre's observer callbacks to a publisher; nothing is registered until
 * someone subscribes, and the returned Cancellable owns that subscription's observer.
 */
#include "rx/NotificationPublisher.h"

#include <optional>
#include <utility>

namespace rx {

Publisher<foundation::Notification, Never> NotificationPublisher::make(
    std::shared_ptr<foundation::NotificationCenter> center, std::string name,
    foundation::NotificationSender senderFilter) {
    // The closure owns the centre, so the publisher and its copies keep it alive.
    return Publisher<foundation::Notification, Never>(
        [center = std::move(center), name = std::move(name),
         senderFilter](detail::ObserverPtr<foundation::Notification, Never> down) {
            // `name` is not moved from here, because this body runs again for the next subscriber.
            auto observer = center->addObserver(name, senderFilter, std::nullopt,
                                                [down](const foundation::Notification& n) { down->receive(n); });
            return Cancellable::make([observer = std::move(observer)]() mutable { observer.remove(); });
        });
}

Publisher<foundation::Notification, Never> NotificationPublisher::make(std::string name,
                                                                       foundation::NotificationSender senderFilter) {
    // The default centre is looked up now, not at subscription; replacing it later does not affect
    // this publisher.
    return make(foundation::NotificationCenter::defaultCenter(), std::move(name), senderFilter);
}

}  // namespace rx
