/*
 * Builds the up-next panel in code. create() makes the six outlets, stops the program if one is
 * missing, lays them out with constraints at fixed offsets, and then calls awakeFromNib(), which
 * empties the three labels. The outlets have to exist before that call, because it dereferences
 * the labels without a check.
 */
#include "tvOS/Screens/Player/UpNextContent/JEXUpNextInfo.h"

#include "core/Misuse.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

std::shared_ptr<JEXUpNextInfo> JEXUpNextInfo::create() {
    auto info = ui::make<JEXUpNextInfo>();
    info->setBackgroundColor(ui::Color::black());
    info->imageView = ui::make<ui::ImageView>();
    info->startsInLabel = ui::make<design::VELTextStyledLabel>();
    info->titleLabel = ui::make<design::VELTextStyledLabel>();
    info->descriptionLabel = ui::make<design::VELTextStyledLabel>();
    info->playNextButton = ui::make<ui::Button>();
    info->returnToButton = ui::make<ui::Button>();
    if (!info->imageView || !info->startsInLabel || !info->titleLabel || !info->descriptionLabel ||
        !info->playNextButton || !info->returnToButton)
        core::fatal("JEXUpNextInfo: an outlet is not connected");

    // Left: the preview picture (16:9). Right of it: countdown, title, description; under them the two buttons.
    info->imageView->setContentMode(ui::ContentMode::scaleAspectFill);
    // Aspect fill can scale a picture past the 560 by 315 frame, so the overflow has to be cut off
    // here.
    info->imageView->setClipsToBounds(true);
    info->addSubview(info->imageView);
    ui::constraints::make(*info->imageView, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(120);
        m.top().equalToSuperview().offset(40);
        m.width().equalTo(560.0);
        m.height().equalTo(315.0);
    });
    info->descriptionLabel->setNumberOfLines(3);
    const std::vector<std::shared_ptr<design::VELTextStyledLabel>> texts{info->startsInLabel, info->titleLabel,
                                                                         info->descriptionLabel};
    // The tops come out at 40, 100 and 160. The description is 120 high and ends at 280, just
    // above the buttons at 285.
    double top = 40;
    for (const auto& label : texts) {
        info->addSubview(label);
        ui::constraints::make(*label, [&](ui::constraints::ConstraintMaker& m) {
            m.leading().equalToSuperview().offset(740);
            m.trailing().equalToSuperview().offset(-120);
            m.top().equalToSuperview().offset(top);
            m.height().equalTo(label == info->descriptionLabel ? 120.0 : 50.0);
        });
        top += 60;
    }
    // The buttons start at 740 and 1120, leaving 40 between them. Their bottom edge, 285 + 70 =
    // 355, lines up with the picture's, 40 + 315.
    double leading = 740;
    for (const auto& button : {info->playNextButton, info->returnToButton}) {
        info->addSubview(button);
        ui::constraints::make(*button, [&](ui::constraints::ConstraintMaker& m) {
            m.leading().equalToSuperview().offset(leading);
            m.top().equalToSuperview().offset(285);
            m.width().equalTo(340.0);
            m.height().equalTo(70.0);
        });
        leading += 380;
    }
    info->awakeFromNib();
    return info;
}

void JEXUpNextInfo::awakeFromNib() {
    startsInLabel->setText(std::nullopt);
    titleLabel->setText(std::nullopt);
    descriptionLabel->setText(std::nullopt);
}

}  // namespace orvio
