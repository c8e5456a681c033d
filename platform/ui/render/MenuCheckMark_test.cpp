// The check mark the platform draws before the title of a menu entry that is on: in the title's colour (white on the
// menu's panel, dark on the focused entry's light platter), before the entry's icon when it has one, and nothing
// beside an entry that is off or mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/render/Render.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace menu_mark_test {

/// An entry of a menu whose focus shows as the platform's light platter, as the player's menus register theirs.
class TestMenuEntry : public MenuItemButton {
public:
    using MenuItemButton::MenuItemButton;
    std::string typeName() const override { return "TestMenuEntry"; }
};

/// The light pixels (a white mark on the panel) and the dark ones (a dark mark on the platter) of an area, and the
/// last column each reaches.
struct MarkInk {
    int light = 0;
    int dark = 0;
    int lightMaxX = -1;
    int darkMaxX = -1;
};

MarkInk markInk(const Bitmap& picture, int x0, int y0, int x1, int y1) {
    MarkInk ink;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            if (std::min({p[0], p[1], p[2]}) >= 200) {
                ++ink.light;
                ink.lightMaxX = std::max(ink.lightMaxX, x);
            }
            if (std::max({p[0], p[1], p[2]}) <= 80) {
                ++ink.dark;
                ink.darkMaxX = std::max(ink.darkMaxX, x);
            }
        }
    return ink;
}

class MenuCheckMarkTest : public test::UiTest {};

TEST_F(MenuCheckMarkTest, AnEntryThatIsOnHasACheckMarkBeforeItsTitleInTheTitlesColour) {
    setPlatformFocusPlatter("TestMenuEntry", 14);
    auto root = make<ViewController>();
    root->view()->setBackgroundColor(Color::black());
    auto panel = make<View>(Rect{{180, 180}, {600, 460}});
    panel->setBackgroundColor(Color::grey(0.4));  // the menu's panel: the mark shows white on it
    root->view()->addSubview(panel);
    const Image icon = Image::fromBitmap(Bitmap{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)})
                           .withRenderingMode(ImageRenderingMode::alwaysTemplate);
    struct Entry {
        const char* title;
        MenuElementState state;
        bool icon;
    };
    const Entry entries[] = {
        {"English", MenuElementState::on, false},    {"Off", MenuElementState::off, false},
        {"Both", MenuElementState::mixed, false},    {"Watch From Start", MenuElementState::on, true},
        {"Watch Live", MenuElementState::off, true},
    };
    std::vector<std::shared_ptr<TestMenuEntry>> rows;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        auto action = Action::make(entries[i].title, entries[i].icon ? std::optional<Image>(icon) : std::nullopt);
        action->setState(entries[i].state);
        auto row = make<TestMenuEntry>(action);
        row->setTitle(std::string(entries[i].title));
        if (entries[i].icon) row->setImage(icon);
        row->setFrame({{20, 20 + 86.0 * static_cast<double>(i)}, {MenuView::kWidth, MenuView::kRowHeight}});
        panel->addSubview(row);
        rows.push_back(row);
    }
    h().setRoot(root);
    h().settle();

    // Each entry with the focus elsewhere (on the panel) and with the focus on it (on the platter).
    for (std::size_t focused = 0; focused < rows.size(); ++focused) {
        ASSERT_TRUE(h().focus(rows[focused]));
        const Bitmap picture = renderWindow(*h().window());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(std::string(entries[i].title) + (i == focused ? ", focused" : ", on the panel"));
            const Rect row = rows[i]->frameInWindow();
            const Rect title = rows[i]->titleLabel()->frameInWindow();
            double lead = title.minX();
            if (entries[i].icon) lead = std::min(lead, rows[i]->imageView()->frameInWindow().minX());
            // Between the row's rounded ends, from its left edge to its icon or title.
            const MarkInk ink = markInk(picture, static_cast<int>(row.minX()) + 2, static_cast<int>(row.minY()) + 16,
                                        static_cast<int>(lead), static_cast<int>(row.maxY()) - 16);
            const int mark = i == focused ? ink.dark : ink.light;
            const int other = i == focused ? ink.light : ink.dark;
            if (entries[i].state == MenuElementState::on) {
                EXPECT_GT(mark, 40) << (i == focused ? "a dark mark on the platter" : "a white mark on the panel");
                // Beside the title (or its icon): it ends within a title's height before it.
                const int end = i == focused ? ink.darkMaxX : ink.lightMaxX;
                EXPECT_GT(end, lead - Button::kTitleSize);
            } else {
                EXPECT_EQ(mark, 0) << "no mark beside an entry that is not on";
            }
            // The row itself: the platter (light) under the focused entry alone, nothing on the panel beside it.
            if (i == focused)
                EXPECT_GT(other, static_cast<int>((lead - row.minX()) * 20)) << "the focused entry's platter";
            else
                EXPECT_EQ(other, 0) << "nothing dark on the panel";
        }
    }
}

}  // namespace menu_mark_test
}  // namespace ui
