#pragma once
// The content-size category a view sizes its text by: its own trait collection's (traits are the device's, one
// set for the whole process).
#include "ui/graphics/Traits.h"
#include "ui/toolkit/View.h"

namespace design {

inline ui::ContentSizeCategory preferredContentSizeCategory(const ui::View&) {
    return ui::TraitCollection::current().preferredContentSizeCategory;
}

}  // namespace design
