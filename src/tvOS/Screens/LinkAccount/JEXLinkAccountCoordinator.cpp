/*
 * Keeps a current code on the link-account screen until the device is linked. One timer drives the
 * work: the start, a shown code's expiry, a confirmed failure alert and a returning network all
 * re-arm it, and when it fires a code is requested with retries. Answers return through the main
 * queue with their request's number, and an outdated number is dropped. The linked notification
 * stops the timer and outdates the running request. Timer, observer and picture callbacks hold the
 * coordinator weakly, while a running request holds it strongly.
 */
#include "tvOS/Screens/LinkAccount/JEXLinkAccountCoordinator.h"

#include <algorithm>

#include "dispatch/Queue.h"
#include "foundation/DateFormatter.h"
#include "foundation/Locale.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXRetryable.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/JEXStaticContentManager.h"
#include "ui/toolkit/Accessibility.h"

namespace orvio {

namespace {

/// The tutorial picture at 800 points wide from the static content, decoded.
void linkLoadTutorialImage(std::function<void(std::optional<ui::Image>)> completion) {
    auto manager = JEXStaticContentManager::make();
    // The callback captures `manager` so that it lives at least as long as the callback, after
    // this function has returned.
    manager->linkAccountTutorialImage(JEXStaticContentManager::Width{800},
                                      [manager, completion](std::optional<StaticImage> image) {
                                          // A missing picture and one that cannot be decoded both
                                          // reach the caller as an absent value.
                                          if (!image) return completion(std::nullopt);
                                          auto decoded = ui::Image::fromData(image->bytes);
                                          completion(decoded ? std::optional<ui::Image>(*decoded) : std::nullopt);
                                      });
}

/// The length of the UTF-8 sequence that starts with `lead`.
std::size_t linkUtf8Length(unsigned char lead) {
    // The top bits of the first byte give the length: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4 is
    // 0xE, so three; 0xF0 >> 3 is 0x1E, so four.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or an invalid lead counts as one byte, so a caller's loop still
    // moves forward.
    return 1;
}

}  // namespace

std::shared_ptr<JEXLinkAccountCoordinator> JEXLinkAccountCoordinator::make(const JEXScreenType& screenType,
                                                                           Dependencies dependencies) {
    // Any other screen type gets a null pointer, so callers have to check the result.
    if (!screenType.is<JEXScreenType::LinkAccount>()) return nullptr;
    auto coordinator = std::make_shared<JEXLinkAccountCoordinator>(screenType, std::move(dependencies));
    // These steps need `shared_from_this`, which works only once a `shared_ptr` owns the object,
    // so they are here and not in the constructor.
    coordinator->vc_->setDelegate(std::static_pointer_cast<JEXViewControllerDismissable>(coordinator));
    coordinator->setUpNotification();
    coordinator->startObservingReachability();
    coordinator->downloadTutorialImage();
    return coordinator;
}

// The expiry starts at the present moment, so until a code has arrived the `std::max` calls below
// pick their delay instead.
JEXLinkAccountCoordinator::JEXLinkAccountCoordinator(JEXScreenType screenType, Dependencies dependencies)
    : JEXScreenCoordinator(std::move(screenType)),
      d_(std::move(dependencies)),
      vc_(ui::make<JEXLinkAccountViewController>()),
      codeExpiry_(dispatch::Date::now()) {
    // Fills in each dependency the caller left out. The reachability factory must be set before it
    // is called at the end.
    if (!d_.manager) d_.manager = JEXLinkAccountManager::shared();
    if (!d_.loadTutorialImage) d_.loadTutorialImage = linkLoadTutorialImage;
    if (!d_.makeReachability) d_.makeReachability = [] { return reachability::Reachability::make(); };
    if (!d_.localStorage) d_.localStorage = JEXLocalStorage::shared();
    if (!d_.notificationCenter) d_.notificationCenter = foundation::NotificationCenter::defaultCenter();
    reachability_ = d_.makeReachability();
}

JEXLinkAccountCoordinator::~JEXLinkAccountCoordinator() {
    // Left without linking: one more look at the link, and the manager's status poll stops. Queued on the main
    // queue rather than run here, so that a release while the app itself shuts down sends nothing.
    dispatch::Queue::main().async([manager = d_.manager] {
        // Only the manager is captured, because the coordinator no longer exists when this runs.
        // If the device is linked there is nothing to stop.
        if (manager->isLinked()) return;
        manager->checkLinkedAccount([](const auto&) {});
        manager->invalidateCode();
    });
    nextCodeFetchTimer_.invalidate();
    linkedObserver_.remove();
}

std::shared_ptr<JEXLinkAccountCoordinator> JEXLinkAccountCoordinator::self() {
    return std::static_pointer_cast<JEXLinkAccountCoordinator>(shared_from_this());
}

void JEXLinkAccountCoordinator::setUpNotification() {
    // A strong capture could keep the coordinator alive through its own observer, and the
    // destructor that removes the observer would then not run.
    std::weak_ptr<JEXLinkAccountCoordinator> weak = self();
    linkedObserver_ = d_.notificationCenter->addObserver(JEXLinkAccountManager::kLinkedNotification,
                                                         [weak](const foundation::Notification&) {
                                                             if (auto me = weak.lock()) me->handleAccountLinked();
                                                         });
}

void JEXLinkAccountCoordinator::startObservingReachability() {
    // The factory may return null; the network then keeps its initial state.
    if (!reachability_) return;
    std::weak_ptr<JEXLinkAccountCoordinator> weak = self();
    // One handler serves both events and reads the connection itself: wifi and cellular count as
    // reachable, anything else does not.
    auto handler = [weak](reachability::Reachability& r) {
        auto me = weak.lock();
        if (!me) return;
        const auto connection = r.connection();
        me->setReachable(connection == reachability::Connection::wifi ||
                         connection == reachability::Connection::cellular);
    };
    reachability_->setWhenReachable(handler);
    reachability_->setWhenUnreachable(handler);
    (void)reachability_->startNotifier();  // a monitor that cannot start leaves the network counted as reachable
}

void JEXLinkAccountCoordinator::downloadTutorialImage() {
    std::weak_ptr<JEXLinkAccountCoordinator> weak = self();
    d_.loadTutorialImage([weak](std::optional<ui::Image> image) {
        if (auto me = weak.lock()) me->vc_->setTutorialImage(std::move(image));
    });
}

void JEXLinkAccountCoordinator::start() {
    // Even the first request goes through the timer, so there is a single path into `fetchCode`.
    refreshLinkAccountCode(dispatch::Date::now().addingTimeInterval(kFirstFetchDelay));
}

void JEXLinkAccountCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

std::optional<dispatch::Date> JEXLinkAccountCoordinator::nextCodeFetchDate() const {
    // An invalidated timer has no coming fetch, so its old date is not reported.
    if (!nextCodeFetchTimer_.isValid()) return std::nullopt;
    return nextCodeFetchTimer_.fireDate();
}

void JEXLinkAccountCoordinator::refreshLinkAccountCode(dispatch::Date date) {
    // The old timer is stopped before it is replaced, so at most one fetch is scheduled.
    nextCodeFetchTimer_.invalidate();
    std::weak_ptr<JEXLinkAccountCoordinator> weak = self();
    nextCodeFetchTimer_ = dispatch::Timer::at(date, [weak](dispatch::Timer&) {
        if (auto me = weak.lock()) me->fetchCode();
    });
}

void JEXLinkAccountCoordinator::fetchCode() {
    // A request still under way (the network returned during its pause between attempts) answers for this one.
    if (codeRequestInFlight_) return;
    codeRequestInFlight_ = true;
    // A running request is not cancelled. It carries this number instead, and raising the counter
    // makes its late answer count as given up.
    const std::uint64_t request = ++codeRequestNumber_;
    // Read before the next line clears the code; it later decides whether the new code is
    // announced as a change.
    const bool hadCode = linkAccountCode_.text.has_value();
    setLinkAccountCode({});
    using Retry = JEXRetryable<devicelink::LinkAccountCode, restkit::LoaderError>;
    auto manager = d_.manager;
    // The retry's answers hold the coordinator until the retry has ended.
    auto me = self();
    // Each attempt asks the manager for a code and passes the result to one of two callbacks. The
    // final handlers hop to the main queue, where the coordinator's state is changed.
    Retry::retry(
        kMaxCodeAttempts, kCodeRetryDelay,
        [manager] {
            return [manager](Retry::SuccessCallback ok, Retry::FailureCallback fail) {
                manager->getLinkAccountCode([ok, fail](const devicelink::LinkResult<devicelink::LinkAccountCode>& r) {
                    if (r)
                        ok(*r);
                    else
                        fail(r.error());
                });
            };
        },
        [me, request, hadCode](devicelink::LinkAccountCode code) {
            // Keeps its owner alive: the retry's answers hold the coordinator until they have been handled.
            dispatch::Queue::main().async(
                [me, request, hadCode, code = std::move(code)] { me->codeArrived(request, code, hadCode); });
        },
        [me, request](restkit::LoaderError) {
            // Keeps its owner alive: the retry's answers hold the coordinator until they have been handled.
            dispatch::Queue::main().async([me, request] { me->codeFailed(request); });
        });
}

void JEXLinkAccountCoordinator::codeArrived(std::uint64_t request, const devicelink::LinkAccountCode& code,
                                            bool hadCode) {
    // If request 1 is running and linking raises the counter to 2, answer 1 stops here. It leaves
    // the in-flight flag alone, since that may by then belong to a newer request.
    if (request != codeRequestNumber_) return;  // given up
    codeRequestInFlight_ = false;
    showCode(code, hadCode);
}

void JEXLinkAccountCoordinator::codeFailed(std::uint64_t request) {
    if (request != codeRequestNumber_) return;
    codeRequestInFlight_ = false;
    // No alert while offline: `setReachable` re-arms the timer once the connection is back.
    if (!isReachable_) return;  // made up when the network returns
    showFailure();
}

void JEXLinkAccountCoordinator::showCode(const devicelink::LinkAccountCode& code, bool hadCode) {
    // One clock for both: the expiry the viewer hears is the one the refresh waits for, on the device's clock.
    codeExpiry_ = deviceDate(code.expiryAt);
    const std::string label = codeA11YLabel(code.code, codeExpiry_);
    // The screen gets the characters spaced out, "AB1" as "A B 1", while the label carries the
    // version for accessibility.
    setLinkAccountCode({separate(code.code, " "), label});
    setActivateURLString(code.url);
    // The lower bound matters when the expiry is already past or very close, for instance with a
    // wrong clock offset: without it, codes would be requested again at once, over and over.
    refreshLinkAccountCode(std::max(codeExpiry_, dispatch::Date::now().addingTimeInterval(kMinimumRefreshDelay)));
    // Only a code that replaces a visible one is announced; the first code on the screen is not.
    if (hadCode) {
        ui::Accessibility::post(ui::AccessibilityNotification::screenChanged,
                                std::string(kCodeChangedAnnouncement) + codeA11YLabel(code.code, codeExpiry_));
    }
}

void JEXLinkAccountCoordinator::showFailure() {
    std::weak_ptr<JEXLinkAccountCoordinator> weak = self();
    auto ok = ui::AlertAction::make("OK", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
        auto me = weak.lock();  // kept until the handler returns, also when the dismissal drops it
        if (!me) return;
        me->dismiss(me->vc_, true);
        // Re-armed from the OK handler and not when the alert goes up, so this path starts no new
        // request behind an unanswered alert. The same lower bound applies as after a shown code.
        me->refreshLinkAccountCode(
            std::max(me->codeExpiry_, dispatch::Date::now().addingTimeInterval(kMinimumRefreshDelay)));
    });
    JEXAlertDisplayable().displayAlertMessage(kFailureTitle, kFailureMessage, vc_,
                                              std::vector<std::shared_ptr<ui::AlertAction>>{ok});
}

void JEXLinkAccountCoordinator::setLinkAccountCode(LinkAccountContent code) {
    // The member and the view controller change together, because `fetchCode` reads the member to
    // learn whether a code was on the screen.
    linkAccountCode_ = std::move(code);
    vc_->setLinkAccountCode(linkAccountCode_);
}

void JEXLinkAccountCoordinator::setActivateURLString(std::optional<std::string> url) {
    activateURLString_ = std::move(url);
    vc_->setActivateURLString(activateURLString_);
}

void JEXLinkAccountCoordinator::setReachable(bool reachable) {
    const bool old = isReachable_;
    isReachable_ = reachable;
    // Only the change from unreachable to reachable counts; a switch from wifi to cellular is true
    // to true and does nothing. A code that has not expired is kept until its expiry, otherwise
    // the fetch follows after the short delay.
    if (old != reachable && reachable) {
        refreshLinkAccountCode(std::max(codeExpiry_, dispatch::Date::now().addingTimeInterval(kReachableRefreshDelay)));
    }
}

void JEXLinkAccountCoordinator::handleAccountLinked() {
    nextCodeFetchTimer_.invalidate();
    // A code still on its way is of no use any more.
    ++codeRequestNumber_;
    // Cleared here because the outdated answer returns early and would leave the flag set, which
    // would block every later fetch.
    codeRequestInFlight_ = false;
}

dispatch::Date JEXLinkAccountCoordinator::deviceDate(dispatch::Date serverDate) const {
    // The offset is the service's clock minus the device's.
    return serverDate.addingTimeInterval(-d_.localStorage->serverTimeOffset());
}

// Puts the separator between characters, not bytes, so a multi-byte character stays whole: "AB1"
// with ", " gives "A, B, 1".
std::string JEXLinkAccountCoordinator::separate(const std::string& text, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Limited to the bytes that are left, so a sequence cut off at the end of the text cannot
        // push the index past it.
        const std::size_t n = std::min(linkUtf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        if (!out.empty()) out += separator;
        out.append(text, i, n);
        i += n;
    }
    return out;
}

std::string JEXLinkAccountCoordinator::codeA11YLabel(const std::string& code, dispatch::Date expiry) {
    foundation::DateFormatter formatter;
    formatter.setLocale(foundation::Locale(foundation::Locale::current().identifier()));
    // A twelve-hour clock without a leading zero, with the day halves fixed to AM and PM whatever
    // the locale. In an English locale 15:05 reads "3:05 PM", and code "AB1" gives "A, B, 1,
    // unique code expires at 3:05 PM".
    formatter.setDateFormat("h:mm a");
    formatter.setAmSymbol("AM");
    formatter.setPmSymbol("PM");
    return separate(code, ", ") + ", unique code expires at " + formatter.string(expiry);
}

}  // namespace orvio
