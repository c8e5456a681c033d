#pragma once
// The panel of the up-next proposal: the next episode's preview image, the countdown line, its title and
// description, and the buttons "Play Next" and "Exit Video". `create()` builds the panel and connects every
// outlet; the texts start empty until the controller fills them.
#include <memory>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXUpNextInfo : public ui::View {
public:
    static constexpr const char* kInterfaceName = "JEXUpNextInfo";

    /// The panel with its outlets connected and its texts cleared.
    static std::shared_ptr<JEXUpNextInfo> create();
    explicit JEXUpNextInfo(ui::Rect frame = {}) : ui::View(frame) {}
    std::string typeName() const override { return "JEXUpNextInfo"; }

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<design::VELTextStyledLabel> startsInLabel;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel;
    std::shared_ptr<design::VELTextStyledLabel> descriptionLabel;
    std::shared_ptr<ui::Button> playNextButton;
    std::shared_ptr<ui::Button> returnToButton;

    /// Clears the three texts (after the outlets are connected).
    virtual void awakeFromNib();
};

}  // namespace orvio
