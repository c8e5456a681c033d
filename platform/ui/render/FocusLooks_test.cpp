// The controls of the toolkit listed here, each as the platform draws it, show where the focus is: the focused look
// differs, over a share of the control's area, from its unfocused look and from the ground behind it (FocusLook.h),
// on the dark ground the app's screens use. A control whose focused look is drawn in the ground's colours, or is its
// unfocused look, or only grows, fails. The list is kept by hand: a control the platform comes to draw gets a row.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/graphics/Image.h"
#include "ui/render/FocusLook.h"
#include "ui/render/Render.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/ViewController.h"

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace focus_looks_test {

/// The ground of the app's screens (the profile picker's).
Color ground() {
    return Color::rgb(30 / 255.0, 33 / 255.0, 36 / 255.0);
}

/// The control measured and the view that holds the focus meanwhile.
struct Subject {
    std::shared_ptr<View> control;
    std::shared_ptr<View> elsewhere;
};

class FocusLookSegment : public Button {
public:
    FocusLookSegment() : Button(ButtonType::plain) {}
    std::string typeName() const override { return "FocusLookSegment"; }
};

class FocusLookPlatter : public Button {
public:
    FocusLookPlatter() : Button(ButtonType::plain) {}
    std::string typeName() const override { return "FocusLookPlatter"; }
};

class Rows : public TableViewDataSource {
public:
    int numberOfRowsInSection(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> cellForRowAt(TableView& table, IndexPath ip) override {
        auto cell = table.dequeueReusableCell("Row", ip);
        cell->textLabel()->setText("Row " + std::to_string(ip.row()));
        return cell;
    }
};

/// A white template picture: a square with a clear border.
Image templateSquare() {
    Bitmap square{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 0)};
    for (int y = 6; y < 34; ++y)
        for (int x = 6; x < 34; ++x)
            for (int c = 0; c < 4; ++c) square.pixel(x, y)[c] = 255;
    return Image::fromBitmap(square).withRenderingMode(ImageRenderingMode::alwaysTemplate);
}

/// Where a case builds its screen: a root on the dark ground with a system button far off to hold the focus.
struct Stage {
    testing::Harness& h;
    std::shared_ptr<Button> away;
    /// A table's rows (its data source is held weakly).
    std::shared_ptr<TableViewDataSource> rows = std::make_shared<Rows>();

    std::shared_ptr<ViewController> root() {
        auto root = make<ViewController>();
        root->view()->setBackgroundColor(ground());
        away = make<Button>();
        away->setTitle(std::string("Away"));
        away->setFrame({{1600, 950}, {240, 70}});
        root->view()->addSubview(away);
        return root;
    }
};

class FocusLooksTest : public test::UiTest {};

template <class B>
std::shared_ptr<B> titled(std::shared_ptr<B> button, Rect frame) {
    button->setTitle(std::string("Play Next"));
    button->setFrame(frame);
    return button;
}

TEST_F(FocusLooksTest, TheListedControlsOfThePlatformShowTheirFocus) {
    setPlatformSegment("FocusLookSegment");
    setPlatformFocusPlatter("FocusLookPlatter", 35);
    struct Case {
        const char* name;
        std::function<Subject(Stage&)> build;
    };
    const Rect place{{300, 300}, {360, 80}};
    auto alone = [place](std::shared_ptr<View> control) {
        return [place, control](Stage& t) {
            auto root = t.root();
            if (control->frame().isEmpty()) control->setFrame(place);
            root->view()->addSubview(control);
            t.h.setRoot(root);
            return Subject{control, t.away};
        };
    };
    const std::vector<Case> cases = {
        {"system button with a title", alone(titled(make<Button>(), place))},
        {"system button with a template image", alone([&] {
             auto b = make<Button>();
             b->setImage(templateSquare());
             b->setFrame({place.origin, {80, 80}});
             return b;
         }())},
        {"plain button with a title", alone(titled(make<Button>(ButtonType::plain), place))},
        {"plain button with a template image", alone([&] {
             auto b = make<Button>(ButtonType::plain);
             b->setImage(templateSquare());
             b->setFrame({place.origin, {80, 80}});
             return b;
         }())},
        {"segment", alone(titled(make<FocusLookSegment>(), place))},
        {"control that shows only its focus", alone(titled(make<FocusLookPlatter>(), place))},
        {"menu entry", alone(titled(make<MenuItemButton>(Action::make("Off")), place))},
        // A picture with the platform's focus effect in a view that draws nothing of its own: it grows, and that
        // alone would not show; its lift does. A dark picture, as a category's under its tint.
        {"picture with the focus effect", alone([&] {
             auto tile = make<Control>(Rect{place.origin, {375, 211}});
             Bitmap dark{64, 36, std::vector<std::uint8_t>(64 * 36 * 4, 255)};
             for (int y = 0; y < dark.height; ++y)
                 for (int x = 0; x < dark.width; ++x)
                     for (int c = 0; c < 3; ++c) dark.pixel(x, y)[c] = static_cast<std::uint8_t>(30 + 6 * c);
             auto picture = make<ImageView>(Rect{{0, 0}, {375, 211}});
             picture->setImage(Image::fromBitmap(dark));
             picture->setContentMode(ContentMode::scaleAspectFill);
             picture->setAdjustsImageWhenAncestorFocused(true);
             tile->addSubview(picture);
             return tile;
         }())},
        {"text field with text", alone([&] {
             auto field = make<TextField>(place);
             field->setText("Kim");
             return field;
         }())},
        {"text field with a placeholder", alone([&] {
             auto field = make<TextField>(place);
             field->setPlaceholder(std::string("Name"));
             return field;
         }())},
        {"table row",
         [](Stage& t) {
             auto root = t.root();
             auto rows = t.rows;
             auto table = make<TableView>(Rect{{300, 300}, {800, 200}});
             table->registerCell([] { return make<TableViewCell>(); }, "Row");
             table->setDataSource(rows);
             root->view()->addSubview(table);
             t.h.setRoot(root);
             return Subject{table->cellForRow({0, 0}), table->cellForRow({0, 1})};
         }},
        {"tab bar item",
         [](Stage& t) {
             auto tabs = make<TabBarController>();
             std::vector<std::shared_ptr<ViewController>> pages;
             std::shared_ptr<Button> content;
             for (const char* title : {"Home", "Search"}) {
                 auto page = t.root();
                 page->setTitle(std::string(title));
                 if (!content) content = t.away;
                 pages.push_back(page);
             }
             tabs->setViewControllers(pages);
             t.h.setRoot(tabs);
             auto items = t.h.findAll([](const View& v) { return v.typeName() == "TabBarItem"; });
             // The selected tab's: focus on another tab would select it, and take its page's button away.
             return Subject{items.empty() ? nullptr : items[0], content};
         }},
        {"alert button",
         [](Stage& t) {
             auto root = t.root();
             t.h.setRoot(root);
             auto alert = make<AlertController>(std::string("Something went wrong"), std::string("Try again."));
             alert->addAction(AlertAction::make("Retry"));
             alert->addAction(AlertAction::make("Cancel"));
             root->present(alert, false);
             t.h.settle();
             auto buttons = t.h.findAll([](const View& v) { return v.typeName() == "AlertButton"; });
             return buttons.size() > 1 ? Subject{buttons[0], buttons[1]} : Subject{};
         }},
    };
    const auto focusOn = [this](const std::shared_ptr<View>& view) {
        const bool moved = h().focus(view, true);
        h().settle();
        return moved && h().focusedItem() == view;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage{h(), nullptr};
        const Subject subject = c.build(stage);
        ASSERT_TRUE(subject.control && subject.elsewhere) << c.name << ": nothing to measure";
        const auto look = testing::measureFocusLook(*h().window(), focusOn, subject.control, subject.elsewhere);
        EXPECT_TRUE(look.visible()) << c.name << ": " << testing::describe(look);
    }
}

}  // namespace focus_looks_test
}  // namespace ui
