#pragma once
// The coloured tag with a programme's status title ("LIVE", "BREAKING") centred in a filled rectangle, 10 points
// of room on every side of the text. The look of each status comes from its theme (text, style, colours); an
// absent status only hides the tag, which keeps its last text and colour until a status is shown again. A tag
// never refreshed shows an empty label on `orvioOrvioPrimary`.
//
//   tag->refreshStatus(JEXStatusTheme::from("live", "LIVE"));
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/EnumsOptionsSets/JEXStatusTheme.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXStatusTagView : public ui::View {
public:
    explicit JEXStatusTagView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXStatusTagView"; }

    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }

    /// Shows the status (text in its style and colour on its background colour), or hides the tag when absent.
    /// Either way the label's accessibility traits become `header` alone.
    void refreshStatus(const std::optional<JEXStatusTheme>& item);

    /// The label's size plus 10 points on every side.
    ui::Size intrinsicContentSize() const override;

private:
    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
};

}  // namespace orvio
