#pragma once
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

/// The row telling that the show cannot be watched: one centred message on grey, wrapping within 60 % of the
/// cell's width. It offers nothing to focus.
class JEXShowUnavailableCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXShowUnavailableCell_Id";

    explicit JEXShowUnavailableCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXShowUnavailableCell"; }

    /// The message in the label's style; none leaves the label without text.
    virtual void refresh(const std::optional<std::string>& message);
    const std::shared_ptr<design::VELTextStyledLabel>& label() const { return label_; }

    bool canBecomeFocused() const override { return false; }

private:
    std::shared_ptr<design::VELTextStyledLabel> label_;
};

}  // namespace orvio
