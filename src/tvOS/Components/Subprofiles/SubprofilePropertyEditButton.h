#pragma once
// A row of the edit-profile screen that shows one property: the title, then either a value text (name, year of
// birth) next to the chevron or, on the Shows row, the logos of the children's channel (JEX Wumbly) and the youth
// channel (JEX Bexil) that the profile's filter allows. The same class serves the Clear viewing history and Delete
// profile rows (title and chevron only). Looks, focus animation and select press: SubprofileEditRow.
//
// A row shows a value or logos: setting the value hides the logos, and setting a logo image hides the value text
// for good. Logos are placed when their status is first set: right to left, chevron, 20 points, youth logo,
// 20 points, children's logo, each 54 points wide when enabled and 0 when disabled.
#include <memory>
#include <optional>
#include <string>

#include "tvOS/Components/Subprofiles/SubprofileEditRow.h"

namespace orvio {

class SubprofilePropertyEditButton : public SubprofileEditRow {
public:
    static constexpr const char* kWumblyFocused = "JEXWumblyFocused";
    static constexpr const char* kWumblyNormal = "JEXWumblyLogo";
    static constexpr const char* kBexilFocused = "JEXBexilLogoFocused";
    static constexpr const char* kBexilNormal = "JEXBexilLogo";
    static constexpr double kLogoWidth = 54;

    explicit SubprofilePropertyEditButton(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "SubprofilePropertyEditButton"; }

    const std::optional<std::string>& subprofileValue() const { return subprofileValue_; }
    /// Stores the value, hides both logos and draws the value for the current state (it does not show the value
    /// label again once a logo image has hidden it).
    void setSubprofileValue(std::optional<std::string> value);

    void setStatusColor(std::optional<ui::Color> color, unsigned state);
    /// Hides the value text, stores the override by the exact-state rule (none clears it) and shows the logo of the
    /// current state; the logo's visibility is not changed.
    void setJEXWumblyImage(std::optional<ui::Image> image, unsigned state);
    void setJEXBexilImage(std::optional<ui::Image> image, unsigned state);
    /// Hides (true) or shows the logo and places it anew. Set the youth logo first: the children's logo is placed
    /// against it.
    void setBexilStatus(bool disabled);
    void setWumblyStatus(bool disabled);

    /// Focused: white at 0.6 through the app's `alpha` (which reads a grey-level white as black); normal: the RGB
    /// "FFFFFF" at 0.6.
    ui::Color statusColorFor(unsigned state) const;
    std::optional<ui::Image> wumblyImageFor(unsigned state) const;
    std::optional<ui::Image> bexilImageFor(unsigned state) const;

    const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<ui::ImageView>& wumblyChannelImageOrvio() const { return wumblyChannelImageOrvio_; }
    const std::shared_ptr<ui::ImageView>& bexilChannelImageOrvio() const { return bexilChannelImageOrvio_; }

protected:
    void redrawForCurrentState() override;

private:
    void placeLogo(ui::ImageView& logo, bool disabled, ui::LayoutItem& trailingNeighbour);

    std::shared_ptr<ui::Label> valueLabel_;
    std::shared_ptr<ui::ImageView> wumblyChannelImageOrvio_;
    std::shared_ptr<ui::ImageView> bexilChannelImageOrvio_;
    std::optional<ui::Color> preferredFocusedStatusColor_;
    std::optional<ui::Color> preferredNormalStatusColor_;
    std::optional<ui::Image> preferredFirstFocusedImage_;
    std::optional<ui::Image> preferredFirstNormalImage_;
    std::optional<ui::Image> preferredSecondFocusedImage_;
    std::optional<ui::Image> preferredSecondNormalImage_;
    std::optional<std::string> subprofileValue_;
};

}  // namespace orvio
