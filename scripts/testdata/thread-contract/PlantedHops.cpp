// Planted hops for the thread-contract scan's own test (scripts/check-thread-contract-test): each line whose
// comment says FINDING: must be reported, and no other.
#include "dispatch/Group.h"
#include "dispatch/Queue.h"

namespace planted {

void heldQueue(std::weak_ptr<Screen> weak) {
    auto& main = dispatch::Queue::main();
    main.async([weak] {  // FINDING: a weak hop through a held main queue
        if (auto me = weak.lock()) me->reload();
    });
    main.async(weak, [](Screen& screen) { screen.reload(); });
}

void groupNotify(dispatch::Group& group, std::weak_ptr<Screen> weak, std::shared_ptr<Screen> me) {
    group.notify(dispatch::Queue::main(), [weak] {  // FINDING: a weak group notification on main
        if (auto screen = weak.lock()) screen->reload();
    });
    group.notify(dispatch::Queue::main(), [me] { me->reload(); });  // FINDING: keeps its owner, says not why
    // Keeps its owner alive: the reload must land even when the screen has gone.
    group.notify(dispatch::Queue::main(), [me] { me->reload(); });
    group.notify(dispatch::Queue::main(), weak, [](Screen& screen) { screen.reload(); });
    group.notify(dispatch::Queue::global(), [weak] {
        if (auto screen = weak.lock()) screen->prefetch();
    });
}

void plainHop(std::weak_ptr<Screen> weak) {
    dispatch::Queue::main().async([weak] {  // FINDING: the plain form
        if (auto me = weak.lock()) me->reload();
    });
}

}  // namespace planted
