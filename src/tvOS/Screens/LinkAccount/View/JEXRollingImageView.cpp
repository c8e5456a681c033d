/*
 * Rotates the pictures with a repeating timer whose callback holds the view weakly and keeps its
 * own tick count.
 */
#include "tvOS/Screens/LinkAccount/View/JEXRollingImageView.h"

#include <cstdint>
#include <memory>

#include "ui/toolkit/Animation.h"

namespace orvio {

JEXRollingImageView::JEXRollingImageView(std::vector<ui::Image> images, double interval, double transitionDuration)
    : images_(std::move(images)), interval_(interval), transitionDuration_(transitionDuration) {}

void JEXRollingImageView::setUp() {
    ui::ImageView::setUp();
    setImage(images_.empty() ? std::nullopt : std::optional<ui::Image>(images_.front()));
    configureTimer();
}

void JEXRollingImageView::configureTimer() {
    timer_.invalidate();
    // With one picture or none no timer is started, which also keeps the modulo below from
    // dividing by zero.
    if (images_.size() < 2) return;
    std::weak_ptr<JEXRollingImageView> weak = self<JEXRollingImageView>();
    auto counter = std::make_shared<std::int64_t>(0);
    timer_ = dispatch::Timer::scheduled(interval_, true, [weak, counter](dispatch::Timer&) {
        auto me = weak.lock();
        if (!me) return;
        ++*counter;
        // setUp already shows index 0, so with three pictures ticks 1, 2 and 3 show indexes 1, 2
        // and 0.
        const auto& picture = me->images_[static_cast<std::size_t>(*counter) % me->images_.size()];
        ui::transition(*me, me->transitionDuration_, ui::AnimationOptions::transitionCrossDissolve,
                       [me, picture] { me->setImage(picture); });
    });
}

}  // namespace orvio
