#include "ui/terminal/ViewerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "ui/graphics/Font.h"
#include "ui/terminal/TerminalFrame.h"
#include "ui/terminal/TerminalTestSupport.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
namespace viewer_lines_test {
using namespace terminal_test;

class TerminalViewerLinesTest : public test::UiTest {
protected:
    std::shared_ptr<Label> label(View& parent, std::optional<std::string> text, Rect frame, double size = 0) {
        auto l = make<Label>();
        l->setText(std::move(text));
        l->setFrame(frame);
        if (size > 0) l->setFont(Font::system(size));
        parent.addSubview(l);
        return l;
    }
    std::shared_ptr<Button> button(View& parent, std::string title, Rect frame) {
        auto b = make<Button>();
        b->setTitle(std::move(title));
        b->setFrame(frame);
        parent.addSubview(b);
        return b;
    }
    /// The drawing's rows without the status.
    std::string drawn(TerminalSize size) {
        auto rows = terminalFrame(describeForViewer(*h().window()), size, {"status"}, false);
        rows.pop_back();
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return textOf(rows);
    }
};

/// A card: focusable, its title and subtitle over its image.
class CardCell : public CollectionViewCell {
public:
    bool canBecomeFocused() const override { return true; }
};

/// A card of `size` alone on the screen of `root`, a new controller.
std::shared_ptr<CardCell> soleCard(std::shared_ptr<ViewController>& root, Size size) {
    root = make<ViewController>();
    auto card = make<CardCell>();
    card->setFrame({{0, 0}, size});
    root->view()->addSubview(card);
    return card;
}

TEST_F(TerminalViewerLinesTest, TheDrawingReadsAsWordsNotTypes) {
    auto root = make<ViewController>();
    auto& view = *root->view();
    label(view, std::string("Home"), {{0, 0}, {400, 60}});
    label(view, std::string(""), {{0, 60}, {400, 60}});  // empty: left out
    auto picture = make<ImageView>();
    picture->setFrame({{0, 120}, {48, 48}});
    view.addSubview(picture);  // an image alone: left out
    auto logo = make<ImageView>();
    logo->setFrame({{60, 120}, {48, 48}});
    logo->setAccessibilityLabel(std::string("Orvio"));
    view.addSubview(logo);  // an image with a spoken label: its label
    // A row of tabs, one line.
    auto tabs = make<View>();
    tabs->setFrame({{0, 200}, {1920, 80}});
    view.addSubview(tabs);
    button(*tabs, "Home", {{0, 0}, {200, 80}});
    auto search = button(*tabs, "Search", {{200, 0}, {200, 80}});
    // Two rails: each a heading over a plain container of cards; a card is its title and subtitle.
    std::shared_ptr<CardCell> focusedCard;
    for (int r = 0; r < 2; ++r) {
        auto rail = make<View>();
        rail->setAccessibilityIdentifier("rail-" + std::to_string(r));
        rail->setFrame({{0, 300.0 + r * 300}, {1920, 300}});
        view.addSubview(rail);
        label(*rail, "Rail " + std::to_string(r), {{0, 0}, {400, 40}});
        auto strip = make<View>();
        strip->setFrame({{0, 50}, {1920, 250}});
        rail->addSubview(strip);
        for (int c = 0; c < 2; ++c) {
            auto card = make<CardCell>();
            card->setFrame({{c * 400.0, 0}, {380, 250}});
            strip->addSubview(card);
            auto image = make<ImageView>();
            image->setFrame({{0, 0}, {380, 200}});
            card->contentView()->addSubview(image);
            label(*card->contentView(), "Show " + std::to_string(r) + "." + std::to_string(c), {{0, 200}, {380, 25}});
            label(*card->contentView(), std::string("Series 1"), {{0, 225}, {380, 25}});
            if (r == 1 && c == 1) focusedCard = card;
        }
    }
    h().setRoot(root);
    ASSERT_TRUE(h().focus(focusedCard, true));

    EXPECT_EQ(drawn({24, 80}),
              "Home\n"
              "  Orvio\n"
              "  [Home] [Search]\n"
              "  Rail 0\n"
              "    Show 0.0 \u00b7 Series 1\n"
              "    Show 0.1 \u00b7 Series 1\n"
              "  Rail 1\n"
              "    Show 1.0 \u00b7 Series 1\n"
              "    * Show 1.1 \u00b7 Series 1\n");
    // The page's title heads at the outermost level, each rail's heading one level in, the two rails' at one level.
    std::string levels;
    for (const auto& line : describeForViewer(*h().window()))
        if (line.kind == LineKind::heading) levels += line.text + " " + std::to_string(line.level) + "\n";
    EXPECT_EQ(levels, "Home 0\nRail 0 1\nRail 1 1\n");
    ASSERT_TRUE(h().focus(search, true));
    EXPECT_NE(drawn({24, 80}).find("  [Home] *[Search]\n"), std::string::npos) << drawn({24, 80});
    // What scripts and tests read stays as it was.
    const std::string described = describe(*h().window());
    EXPECT_NE(described.find("View #rail-1"), std::string::npos) << described;
    EXPECT_NE(described.find("* Button \"Search\""), std::string::npos) << described;
}

TEST_F(TerminalViewerLinesTest, ACardWithoutShownWordsReadsWhatIsSpokenForIt) {
    auto root = make<ViewController>();
    auto& view = *root->view();
    label(view, std::string("Episodes"), {{0, 0}, {400, 40}});
    struct Case {
        const char* cardLabel;  // the cell's own spoken label
        const char* partLabel;  // a part's, over a label of its own
        const char* partText;
    };
    const Case cases[] = {
        {"Episode 1, 27 minutes", nullptr, nullptr},      // the cell's
        {nullptr, "Episode 2, 30 minutes", "Episode 2"},  // a part's, standing for the texts inside it
        {nullptr, nullptr, nullptr},                      // an image alone: left out
    };
    double x = 0;
    for (const auto& c : cases) {
        auto card = make<CardCell>();
        card->setFrame({{x, 50}, {380, 250}});
        x += 400;
        view.addSubview(card);
        if (c.cardLabel) card->setAccessibilityLabel(std::string(c.cardLabel));
        auto part = make<View>();
        part->setFrame({{0, 0}, {380, 250}});
        card->contentView()->addSubview(part);
        auto image = make<ImageView>();
        image->setFrame({{0, 0}, {380, 200}});
        part->addSubview(image);
        if (c.partLabel) part->setAccessibilityLabel(std::string(c.partLabel));
        if (c.partText) {
            label(*part, std::string(""), {{0, 200}, {380, 25}});
            auto shown = make<View>();  // a part of the part, its label hidden behind the part's spoken one
            shown->setAccessibilityLabel(std::string(c.partText));
            shown->setFrame({{0, 225}, {380, 25}});
            part->addSubview(shown);
        }
    }
    h().setRoot(root);
    EXPECT_EQ(drawn({24, 80}), "Episodes\n  * Episode 1 \u00b7 27 minutes\n  Episode 2 \u00b7 30 minutes\n");
}

TEST_F(TerminalViewerLinesTest, ACardThatShowsNoWordsReadsItsSpokenLabelOnce) {
    // A channel's tile (its logo, and the focused logo: both named), a playlist's card (its title and shows listed)
    // and an extra's, pictures alone: their spoken labels, each phrase once, without what is said only to listeners.
    auto root = make<ViewController>();
    auto& view = *root->view();
    struct Case {
        const char* spoken;
        bool onThePart;  // spoken by a part of the card rather than by the card
    };
    const Case cases[] = {
        {"Orvio Plus. Orvio Plus", false},
        {"Play list,Build It,197 minutes,including ,Tiny Engineers,Tiny Engineers,Tiny Engineers", true},
        {"Orvio. Orvio.", true},
        // An extra: its title, then what is said only to a listener (a note, its description, its duration).
        {"Behind Series 3 , closed captions available , Behind the scenes of Harbour Lights: the cast and crew on "
         "making the series. , duration 3 minutes",
         true},
    };
    double y = 0;
    for (const auto& c : cases) {
        auto card = make<CardCell>();
        card->setFrame({{0, y}, {600, 200}});
        y += 210;
        view.addSubview(card);
        auto image = make<ImageView>();
        image->setFrame({{0, 0}, {600, 200}});
        card->contentView()->addSubview(image);
        View& speaker = c.onThePart ? static_cast<View&>(*image) : static_cast<View&>(*card);
        speaker.setIsAccessibilityElement(true);
        speaker.setAccessibilityLabel(std::string(c.spoken));
    }
    h().setRoot(root);
    EXPECT_EQ(drawn({24, 100}),
              "* Orvio Plus\n"
              "Play list \u00b7 Build It \u00b7 197 minutes \u00b7 Tiny Engineers\n"
              "Orvio\n"
              "Behind Series 3\n");
}

TEST_F(TerminalViewerLinesTest, ACardShowingOnlyABadgeLeadsWithTheTitleItSpeaks) {
    // Episode cards: a picture with the duration over it; the card speaks its title first.
    auto root = make<ViewController>();
    auto& view = *root->view();
    label(view, std::string("Episodes"), {{0, 0}, {400, 40}});
    struct Case {
        const char* spoken;                 // the card view's spoken label (it speaks as one)
        const char* badge;                  // the words over its picture
        const char* title = nullptr;        // a title over its picture too, under the badge
        const char* badgeSpoken = nullptr;  // what the badge's holder speaks (not an element)
    };
    const Case cases[] = {
        {"Series 2 Episode 1 , closed captions available , duration 27 minutes", "27 min"},
        {"Series 2 Episode 2. 30 minutes", "30 min"},
        {"New Series. Tiny Engineers", "New Series"},    // a status over its picture: the title first
        {"Play list,Build It,197 minutes", "Build It"},  // says what it shows: as it was
        {nullptr, "32 min"},                             // speaks nothing: its words alone
        {". Block Builders. 8 episodes.", "8"},          // a count said with its word, after an empty phrase
        // A playlist's episode: its show, then its name, then what is said of it.
        {"Tiny Engineers. Episode 1. m recommended for people aged 15 years and older. closed captions available. "
         "Strange noises at night lead to a midnight search. duration 27 minutes",
         "27 min"},
        // A film's carousel card: its duration and title both over its picture, the duration spoken after a word
        // that names it.
        {"The Quiet Year. duration. 95 minutes", "95 min", "The Quiet Year"},
        // A search result: its count on a badge that speaks it with its word, which the card does not say.
        {"Market Days. New Series", "8", nullptr, "8 episodes"},
    };
    double x = 0;
    double y = 50;
    for (const auto& c : cases) {
        auto card = make<CardCell>();
        card->setFrame({{x, y}, {300, 250}});
        x += 310;  // six on a row of the screen
        if (x + 300 > 1920) {
            x = 0;
            y += 260;
        }
        view.addSubview(card);
        auto cardView = make<View>();
        cardView->setFrame({{0, 0}, {300, 250}});
        card->contentView()->addSubview(cardView);
        if (c.spoken) {
            cardView->setIsAccessibilityElement(true);
            cardView->setAccessibilityLabel(std::string(c.spoken));
        }
        auto image = make<ImageView>();
        image->setFrame({{0, 0}, {300, 200}});
        cardView->addSubview(image);
        auto badge = make<View>();
        badge->setFrame({{220, 170}, {80, 30}});
        if (c.badgeSpoken) badge->setAccessibilityLabel(std::string(c.badgeSpoken));
        cardView->addSubview(badge);
        label(*badge, std::string(c.badge), {{0, 0}, {80, 30}});
        if (c.title) label(*cardView, std::string(c.title), {{0, 120}, {200, 40}});
    }
    h().setRoot(root);
    EXPECT_EQ(drawn({24, 80}),
              "Episodes\n"
              "  * Series 2 Episode 1 \u00b7 27 min\n"
              "  Series 2 Episode 2 \u00b7 30 min\n"
              "  Tiny Engineers \u00b7 New Series\n"
              "  Build It\n"
              "  32 min\n"
              "  Block Builders \u00b7 8 episodes\n"
              "  Tiny Engineers \u00b7 Episode 1 \u00b7 27 min\n"
              "  The Quiet Year \u00b7 95 min\n"
              "  Market Days \u00b7 New Series \u00b7 8 episodes\n");
}

TEST_F(TerminalViewerLinesTest, WhatLiesOnACardsPictureReadsAfterItsTitleHoweverThePictureIsBuilt) {
    // Each case builds a card's parts into its content view (600 x 400), which speaks for them: what lies on its
    // picture is part of the picture, even where it sticks out past the picture's edge or lies beside the largest of
    // its images.
    struct Case {
        const char* name;
        const char* spoken;
        std::function<void(View& content)> build;
        const char* reads;
    };
    const auto part = [](auto made, View& parent, Rect frame) {
        made->setFrame(frame);
        parent.addSubview(made);
        return made;
    };
    const std::vector<Case> cases = {
        {"a status badge in the picture's overlay, above its top edge", "New Series. Harbour Lights. 18 episodes.",
         [&](View& content) {
             auto picture = part(make<ImageView>(), content, {{0, 0}, {600, 340}});
             auto overlay = part(make<View>(), *picture, {{0, 0}, {600, 340}});
             auto badge = part(make<View>(), *overlay, {{480, -15}, {120, 24}});
             label(*badge, std::string("New Series"), {{8, 4}, {104, 16}});
             label(*overlay, std::string("18"), {{0, 300}, {60, 40}});
             label(content, std::string("Harbour Lights"), {{0, 360}, {600, 40}});
         },
         "Harbour Lights \u00b7 New Series \u00b7 18 episodes"},
        {"a duration in the area of a playlist's thumbnails, beside its largest one",
         "Play list,Build It,197 minutes,including ,Tiny Engineers",
         [&](View& content) {
             auto thumbnails = part(make<View>(), content, {{0, 0}, {600, 340}});
             for (const Rect frame :
                  {Rect{{200, 20}, {300, 300}}, Rect{{60, 20}, {150, 150}}, Rect{{430, 180}, {150, 150}}})
                 part(make<ImageView>(), *thumbnails, frame);
             label(*thumbnails, std::string("197 min"), {{20, 280}, {150, 40}});
             label(content, std::string("Build It"), {{0, 360}, {600, 40}});
         },
         "Build It \u00b7 197 min"},
        {"a title and its subtitle over the picture's container, the picture alone in it", nullptr,
         [&](View& content) {
             auto holder = part(make<View>(), content, {{0, 0}, {600, 400}});
             part(make<ImageView>(), *holder, {{0, 0}, {600, 300}});
             label(*holder, std::string("North Wind"), {{0, 310}, {600, 40}});
             label(*holder, std::string("Series 1"), {{0, 350}, {600, 40}});
         },
         "North Wind \u00b7 Series 1"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<ViewController> root;
        auto card = soleCard(root, {600, 400});
        if (c.spoken) {
            card->contentView()->setIsAccessibilityElement(true);
            card->contentView()->setAccessibilityLabel(std::string(c.spoken));
        }
        c.build(*card->contentView());
        h().setRoot(root);
        EXPECT_EQ(drawn({24, 100}), std::string("* ") + c.reads + "\n") << c.name;
    }
}

TEST_F(TerminalViewerLinesTest, ACardReadsItsTitleFirstWhereverItsTextsSit) {
    // A card: a picture (0..400 x 0..220) with texts over it or under it, added in the order given.
    struct Text {
        const char* text;
        bool overPicture;
    };
    struct Case {
        const char* spoken;
        std::vector<Text> texts;
        const char* reads;
        const char* pictureNames = nullptr;  // the picture is a logo lettered with this name
    };
    const std::vector<Case> cases = {
        {"New Series. North Wind. Series 1. 4 episodes.",
         {{"4", true}, {"North Wind", false}, {"Series 1", false}, {"New Series", true}},
         "North Wind \u00b7 Series 1 \u00b7 4 episodes \u00b7 New Series"},
        {"New Series. North Wind. Series 1. 4 episodes.",
         {{"New Series", true}, {"4", true}, {"North Wind", false}, {"Series 1", false}},
         "North Wind \u00b7 Series 1 \u00b7 New Series \u00b7 4 episodes"},
        {"New Series. Orvio Plus. 8 episodes.",
         {{"New Series", true}, {"8", true}},
         "Orvio Plus \u00b7 New Series \u00b7 8 episodes"},
        {"Harbour Lights. 18 episodes.",
         {{"18", true}, {"Harbour Lights", false}},
         "Harbour Lights \u00b7 18 episodes"},
        // A live card: its channel's logo, and the channel's name in words only while focused.
        {"Orvio Plus,Market Days,09:30pm to 10:30pm",
         {{"Market Days", false}, {"09:30pm - 10:30pm", false}},
         "Orvio Plus \u00b7 Market Days \u00b7 09:30pm - 10:30pm",
         "Orvio Plus"},
        {"Orvio,The Last Orchard,09:30pm to 10:30pm",
         {{"Orvio", false}, {"The Last Orchard", false}},
         "Orvio \u00b7 The Last Orchard",
         "Orvio"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<ViewController> root;
        auto card = soleCard(root, {400, 300});
        card->setAccessibilityLabel(std::string(c.spoken));
        auto image = make<ImageView>();
        image->setFrame({{0, 0}, {400, 220}});
        if (c.pictureNames) image->setAccessibilityLabel(std::string(c.pictureNames));
        card->contentView()->addSubview(image);
        double over = 0;
        double under = 230;
        for (const auto& t : c.texts) {
            label(*card->contentView(), std::string(t.text), {{0, t.overPicture ? over : under}, {300, 30}});
            (t.overPicture ? over : under) += 32;
        }
        h().setRoot(root);
        EXPECT_EQ(drawn({24, 100}), std::string("* ") + c.reads + "\n") << c.spoken;
    }
}

TEST_F(TerminalViewerLinesTest, TheDescribeTheWordsAndTheLayoutCheckSeeTheSameViews) {
    // Each unseen label has no width: were it taken as shown, the layout check would find its text without room.
    auto root = make<ViewController>();
    auto& view = *root->view();
    label(view, std::string("Plainly shown"), {{0, 0}, {800, 60}}, 40);
    auto hiddenParent = make<View>();
    hiddenParent->setFrame({{0, 100}, {800, 100}});
    hiddenParent->setHidden(true);
    view.addSubview(hiddenParent);
    label(*hiddenParent, std::string("Under a hidden parent"), {{0, 0}, {0, 60}}, 40);
    label(view, std::string("Wholly transparent"), {{0, 200}, {0, 60}}, 40)->setAlpha(0);
    auto clipping = make<View>();
    clipping->setFrame({{0, 300}, {400, 100}});
    clipping->setClipsToBounds(true);
    view.addSubview(clipping);
    label(*clipping, std::string("Past the edge"), {{2000, 0}, {40, 60}}, 40);
    h().setRoot(root);

    const std::string described = describe(*h().window());
    const std::string words = drawn({40, 120});
    for (const std::string& shown : {described, words}) EXPECT_NE(shown.find("Plainly shown"), std::string::npos);
    for (const char* unseen : {"Under a hidden parent", "Wholly transparent", "Past the edge"}) {
        EXPECT_EQ(described.find(unseen), std::string::npos) << unseen << "\n" << described;
        EXPECT_EQ(words.find(unseen), std::string::npos) << unseen << "\n" << words;
    }
    const auto findings = layoutFindings(*h().window());
    ASSERT_EQ(findings.size(), 1u) << formatLayoutFindings(findings);
    EXPECT_EQ(findings[0].kind, LayoutFinding::Kind::offScreen) << findings[0].message;
    EXPECT_EQ(findings[0].path, "Window/@ViewController:View/View[1]/Label");
}

TEST_F(TerminalViewerLinesTest, WithNothingFocusedTheLargestTypeStaysInView) {
    // A linking screen: steps of small print, then the code to type in large type, nothing focusable.
    auto root = make<ViewController>();
    auto& view = *root->view();
    label(view, std::string("Link your TV"), {{0, 0}, {800, 60}}, 40);
    for (int i = 0; i < 30; ++i) label(view, "Step line " + std::to_string(i), {{0, 60.0 + i * 30}, {800, 30}}, 20);
    label(view, std::string("FR5XD"), {{0, 1000}, {800, 80}}, 90);
    label(view, std::string("Or wait"), {{0, 1040}, {800, 30}}, 20);
    h().setRoot(root);
    const std::string shown = drawn({24, 80});
    EXPECT_NE(shown.find("FR5XD\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("more above"), std::string::npos) << shown;
}

TEST_F(TerminalViewerLinesTest, ThePageTitleHeadsTheFocusedSectionAndStaysInView) {
    // A show page: the title, a long description in many lines, then the buttons further down.
    auto root = make<ViewController>();
    auto page = make<View>();
    page->setFrame({{0, 0}, {1920, 1080}});
    root->view()->addSubview(page);
    label(*page, std::string("The Show"), {{0, 0}, {800, 60}});
    for (int i = 0; i < 20; ++i) label(*page, "About line " + std::to_string(i), {{0, 60.0 + i * 40}, {800, 40}});
    auto buttons = make<View>();
    buttons->setFrame({{0, 900}, {800, 80}});
    page->addSubview(buttons);
    auto play = button(*buttons, "Play", {{0, 0}, {200, 80}});
    button(*buttons, "Watchlist", {{220, 0}, {200, 80}});
    h().setRoot(root);
    ASSERT_TRUE(h().focus(play, true));
    const std::string shown = drawn({12, 80});
    EXPECT_EQ(shown.substr(0, shown.find('\n') + 1), "The Show\n") << shown;
    EXPECT_NE(shown.find("  *[Play] [Watchlist]\n"), std::string::npos) << shown;
}

TEST_F(TerminalViewerLinesTest, TheKeyboardShowsItsTitleAndHeaderWithTheText) {
    class Step : public ViewController {
    public:
        std::shared_ptr<View> inputAccessoryView() const override { return header; }
        std::shared_ptr<View> header;
    };
    auto step = make<Step>();
    step->header = make<View>();
    step->header->setFrame({{0, 0}, {1000, 200}});
    label(*step->header, std::string("Child's year of birth"), {{0, 0}, {1000, 60}});
    label(*step->header, std::string("We ask to suggest what suits them."), {{0, 60}, {1000, 60}});
    auto field = make<TextField>();
    field->setPlaceholder(std::string("Year"));
    field->setFrame({{0, 0}, {0, 0}});
    step->view()->addSubview(field);
    h().setRoot(step);
    ASSERT_TRUE(field->becomeFirstResponder());
    h().settle();
    ASSERT_TRUE(Keyboard::shared().typeText("2016"));
    h().settle();
    const std::string shown = drawn({24, 80});
    // The field is drawn with the keyboard (focused with it), not a second time where it sits.
    EXPECT_EQ(shown, "Year\n  Child's year of birth\n  We ask to suggest what suits them.\n  * Keyboard: 2016_\n")
        << shown;
    // A title the header already shows is not said twice.
    field->setPlaceholder(std::string("Child's year of birth"));
    EXPECT_EQ(drawn({24, 80}), "Child's year of birth\n  We ask to suggest what suits them.\n  * Keyboard: 2016_\n");
    // What the screen shows below the keyboard (a search's results) reads after it.
    label(*step->view(), std::string("Harbour Lights"), {{90, 500}, {600, 60}});
    EXPECT_EQ(drawn({24, 80}),
              "Child's year of birth\n  We ask to suggest what suits them.\n  * Keyboard: 2016_\nHarbour Lights\n");
    field->resignFirstResponder();
}

TEST_F(TerminalViewerLinesTest, ALongAlertMessageWrapsToTheWidth) {
    auto root = make<ViewController>();
    h().setRoot(root);
    const std::string message =
        "Orvio TV version 1.0 (100). Copyright Orvio. This television app links to your account, plays programmes "
        "and live channels, and keeps your progress and watchlist.\n\nFor help visit www.orvio.example/support.";
    auto alert = make<AlertController>(std::string("About"), message);
    alert->addAction(AlertAction::make("OK"));
    root->present(alert, true);
    h().settle();
    for (const int columns : {40, 80, 100}) {
        const auto rows = terminalFrame(describeForViewer(*h().window()), {24, columns}, {"status"}, false);
        std::string joined;
        for (const auto& row : rows) {
            EXPECT_LE(columnsOf(row), static_cast<std::size_t>(columns)) << row;
            EXPECT_EQ(row.find("\u2026"), std::string::npos) << "nothing is cut: " << row;
            EXPECT_EQ(row.find('\n'), std::string::npos) << "a row is one line of the terminal";
            if (row.find('[') != std::string::npos) break;  // the buttons
            if (row.rfind("About", 0) == 0) continue;
            if (row.empty()) {
                if (!joined.empty() && joined.back() != '\n') joined += "\n\n";
                continue;
            }
            joined += (joined.empty() || joined.back() == '\n' ? "" : " ") + row;
        }
        EXPECT_EQ(joined, message) << columns << " columns:\n" << textOf(rows);
        EXPECT_NE(std::find(rows.begin(), rows.end(), "* [OK]"), rows.end()) << textOf(rows);
    }
}

/// A home screen of rails: a column of `rails` rail cells, each a heading over a row of `cards` cards ("S2 C5"),
/// under a hero `heroHeight` high when it is not 0 ("Featured" and its [Play]), as many made as the collection view
/// makes.
class Rails : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    class RailCell : public CollectionViewCell {};
    class Row : public CollectionViewDataSource, public CollectionViewDelegate {
    public:
        int rail = 0;
        int cards = 0;
        int numberOfItemsInSection(CollectionView&, int) override { return cards; }
        std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& view, IndexPath at) override {
            auto cell = view.dequeueCell("card", at);
            if (cell->contentView()->subviews().empty()) {
                auto title = make<Label>();
                title->setFrame({{0, 200}, {280, 30}});
                cell->contentView()->addSubview(title);
            }
            std::static_pointer_cast<Label>(cell->contentView()->subviews()[0])
                ->setText("S" + std::to_string(rail) + " C" + std::to_string(at.item));
            return cell;
        }
    };

    Rails(int rails, int cards, double heroHeight = 0) : heroHeight_(heroHeight) {
        for (int r = 0; r < rails; ++r) {
            rows_.push_back(std::make_shared<Row>());
            rows_.back()->rail = r;
            rows_.back()->cards = cards;
        }
    }
    std::shared_ptr<CollectionView> build(Rect frame) {
        auto layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setItemSize({1920, 400});
        layout->setMinimumLineSpacing(0);
        auto view = ui::make<CollectionView>(frame, layout);
        view->setPreparesCellsAhead(true);  // a page read below the screen
        view->registerCell([] { return ui::make<RailCell>(); }, "rail");
        view->registerCell([] { return ui::make<CollectionViewCell>(); }, "hero");
        view->setDataSource(std::weak_ptr<CollectionViewDataSource>(self_));
        view->setDelegate(std::weak_ptr<CollectionViewDelegate>(self_));
        return view;
    }
    std::weak_ptr<Rails> self_;  // the test holds it; a strong self would never be freed
    void setCards(int rail, int cards) { rows_[static_cast<std::size_t>(rail)]->cards = cards; }
    /// The collection view of rail `r`'s cards, when its cell is made.
    static std::shared_ptr<CollectionView> cardsOf(const std::shared_ptr<CollectionViewCell>& railCell) {
        return railCell ? std::static_pointer_cast<CollectionView>(railCell->contentView()->subviews()[1]) : nullptr;
    }

    int numberOfItemsInSection(CollectionView&, int) override {
        return static_cast<int>(rows_.size()) + (heroHeight_ > 0 ? 1 : 0);
    }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& view, IndexPath at) override {
        if (heroHeight_ > 0 && at.item == 0) {
            auto hero = view.dequeueCell("hero", at);
            if (hero->contentView()->subviews().empty()) {
                auto title = make<Label>();
                title->setText(std::string("Featured"));
                title->setFrame({{0, 300}, {600, 60}});
                hero->contentView()->addSubview(title);
                auto play = make<Button>();
                play->setTitle("Play");
                play->setFrame({{0, 400}, {300, 80}});
                hero->contentView()->addSubview(play);
            }
            return hero;
        }
        const int rail = at.item - (heroHeight_ > 0 ? 1 : 0);
        auto cell = view.dequeueCell("rail", at);
        if (cell->contentView()->subviews().empty()) {
            auto heading = make<Label>();
            heading->setFrame({{0, 0}, {600, 40}});
            cell->contentView()->addSubview(heading);
            auto layout = std::make_shared<CollectionViewFlowLayout>();
            layout->setScrollDirection(ScrollDirection::horizontal);
            layout->setItemSize({280, 300});
            layout->setMinimumLineSpacing(20);
            auto row = ui::make<CollectionView>(Rect{{0, 60}, {1920, 320}}, layout);
            row->registerCell([] { return ui::make<CardCell>(); }, "card");
            cell->contentView()->addSubview(row);
        }
        std::static_pointer_cast<Label>(cell->contentView()->subviews()[0])->setText("Rail " + std::to_string(rail));
        if (details && cell->contentView()->subviews().size() < 3) {
            auto about = make<Label>();
            about->setFrame({{0, 380}, {600, 20}});
            cell->contentView()->addSubview(about);
        }
        if (details)
            std::static_pointer_cast<Label>(cell->contentView()->subviews()[2])
                ->setText("Rail " + std::to_string(rail) + " details");
        auto row = cardsOf(cell);
        const auto& source = rows_[static_cast<std::size_t>(rail)];
        row->setDataSource(std::weak_ptr<CollectionViewDataSource>(source));
        row->setDelegate(std::weak_ptr<CollectionViewDelegate>(source));
        row->reloadData();
        return cell;
    }
    bool canFocusItemAt(CollectionView&, IndexPath) override { return false; }
    std::optional<Size> sizeForItemAt(CollectionView&, CollectionViewLayout&, IndexPath at) override {
        if (heroHeight_ > 0 && at.item == 0) return Size{1920, heroHeight_};
        return std::nullopt;
    }

private:
    double heroHeight_ = 0;
    std::vector<std::shared_ptr<Row>> rows_;

public:
    /// Whether each rail shows, under its cards, what it tells of them ("Rail 2 details").
    bool details = false;
};

TEST_F(TerminalViewerLinesTest, HomeShowsAsManyRailsAsTheTerminalHoldsAndCountsTheRest) {
    // Ten rails of twenty cards, a card of the first rail on the screen focused: the rails the TV shows and the ones
    // just below it, each under its heading; the focused card with its neighbours; the cards and rails past those
    // counted.
    struct Case {
        const char* name;
        double heroHeight;
        IndexPath focused;  // in the column of rails: its third card is focused
        const char* focusedCard;
        std::vector<const char*> shown;
        const char* railsLeft;
    };
    const std::vector<Case> cases = {
        {"rails alone: three on the TV, three more below it",
         0,
         {0, 1},
         "*S1 C2 | ",
         {"Rail 0\n", "Rail 1\n", "Rail 2\n", "Rail 5\n"},
         "\u2026 4 more below\n"},
        {"a hero over one rail on the TV, three more rails below it",
         760,
         {0, 1},
         "*S0 C2 | ",
         {"Featured\n", "[Play]\n", "Rail 0\n", "Rail 1\n", "Rail 2\n", "Rail 3\n"},
         "\u2026 6 more below\n"},
    };
    // Ten rails of twenty cards on the screen, settled.
    const auto showHome = [this](double heroHeight, bool details) {
        auto rails = std::make_shared<Rails>(10, 20, heroHeight);
        rails->self_ = rails;
        rails->details = details;
        auto root = make<ViewController>();
        auto home = rails->build({{0, 0}, {1920, 1080}});
        root->view()->addSubview(home);
        h().setRoot(root);
        h().settle();
        return std::make_pair(rails, home);
    };
    for (const auto& c : cases) {
        const auto [rails, home] = showHome(c.heroHeight, false);
        auto cards = Rails::cardsOf(home->cellForItem(c.focused));
        ASSERT_TRUE(cards) << c.name;
        ASSERT_TRUE(h().focus(cards->cellForItem({0, 2}), true)) << c.name;
        for (const TerminalSize size : {TerminalSize{24, 80}, TerminalSize{40, 120}}) {
            const std::string shown = drawn(size);
            const std::string where = std::string(c.name) + ", " + std::to_string(size.columns) + "x" +
                                      std::to_string(size.rows) + ":\n" + shown;
            for (const char* line : c.shown) EXPECT_NE(shown.find(line), std::string::npos) << line << " in " << where;
            EXPECT_NE(shown.find(c.focusedCard), std::string::npos) << where;
            EXPECT_NE(shown.find(c.railsLeft), std::string::npos) << "rails not reached: " << where;
            EXPECT_NE(shown.find(" more \u203a\n"), std::string::npos) << "cards not reached: " << where;
            EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), size.rows - 1) << where;
        }
        // What scripts and tests read stays what the TV shows: no rail past its screen.
        EXPECT_EQ(describe(*h().window()).find("Rail " + std::to_string(c.heroHeight > 0 ? 1 : 3)), std::string::npos)
            << c.name;
    }
    // A rail below the screen reads as one on it: its cards under its heading.
    {
        const auto detailed = showHome(0, true);
        const std::string shown = drawn({40, 120});
        EXPECT_NE(shown.find("Rail 0 details\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Rail 4\n  S4 C0 | S4 C1"), std::string::npos) << shown;
    }
    // Scrolled so that the focused rail's heading lies above the window's top: it still heads its cards.
    const auto [rails, home] = showHome(0, false);
    ASSERT_TRUE(h().focus(Rails::cardsOf(home->cellForItem({0, 1}))->cellForItem({0, 2}), true));
    home->setContentOffset({0, 450});
    h().settle();
    const std::string scrolled = drawn({24, 80});
    {
        auto row = Rails::cardsOf(home->cellForItem({0, 1}));
        ASSERT_TRUE(h().focus(row->cellForItem({0, 5}), true));
        row->setContentOffset({900, 0});
        h().settle();
        // Scrolled along: the cards left behind are counted on the row's line, before its first card.
        const std::string along = drawn({24, 80});
        EXPECT_NE(along.find("Rail 1\n  \u2039 3 more | S1 C3 | S1 C4 | *S1 C5 | "), std::string::npos) << along;
    }
    const auto heading = scrolled.find("Rail 1\n");
    ASSERT_NE(heading, std::string::npos) << scrolled;
    EXPECT_LT(heading, scrolled.find("*S1 C2 | ")) << scrolled;
}

TEST_F(TerminalViewerLinesTest, WithTheFocusOnTheTabBarThePageShowsFromItsTopAndTheBarAfterIt) {
    // A tab's page of a hero and ten rails, the focus on the tab bar (read after the page): the page as the TV shows it
    // then, from its hero down as far as the rows hold, no heading left over nothing (a heading goes with its rail,
    // counted with it); where that would leave a row blank over the count, the page shows from its first rail
    // instead, the hero counted above it.
    auto rails = std::make_shared<Rails>(10, 20, 760);
    rails->self_ = rails;
    auto page = make<ViewController>();
    page->setTitle(std::string("Home"));
    auto home = rails->build({{0, 0}, {1920, 1080}});
    page->view()->addSubview(home);
    auto other = make<ViewController>();
    other->setTitle(std::string("Search"));
    auto tabs = make<TabBarController>();
    tabs->setViewControllers({page, other});
    h().setRoot(tabs);
    h().settle();
    ASSERT_TRUE(h().focus(tabs->tabItemView(0), true));
    // (Terminals too short for the rails made: the page is windowed.)
    struct Case {
        TerminalSize size;
        const char* top;  // the page's first row
    };
    const Case cases[] = {
        {{9, 80}, "Featured\n  [Play]\nRail 0\n"},
        {{13, 120}, "Featured\n  [Play]\nRail 0\n"},
        {{10, 80}, "\u2026 2 more above\nRail 0\n"},
        {{12, 80}, "\u2026 2 more above\nRail 0\n"},
    };
    for (const auto& c : cases) {
        const std::string shown = drawn(c.size);
        EXPECT_EQ(shown.rfind(c.top, 0), 0u) << shown;
        const auto count = shown.find("more below");
        ASSERT_NE(count, std::string::npos) << shown;
        const auto lastPageLine = shown.rfind('\n', shown.rfind('\n', count) - 1) + 1;
        EXPECT_EQ(shown.compare(lastPageLine, 2, "  "), 0) << "a heading over nothing, or a row left blank: " << shown;
        const auto frame = terminalFrame(describeForViewer(*h().window()), c.size, {"status"}, false);
        for (std::size_t i = 0; i + 1 < frame.size(); ++i)
            EXPECT_FALSE(frame[i].empty() && countedOn(frame[i + 1])) << "a row left blank over the count: " << shown;
        EXPECT_NE(shown.find("more below\n*[Home] (selected) [Search]\n"), std::string::npos) << shown;
    }
    // With the focus on the page, the window follows it as before, the bar read with the page.
    const auto rail0 = Rails::cardsOf(home->cellForItem({0, 1}));
    ASSERT_TRUE(rail0);
    ASSERT_TRUE(h().focus(rail0->cellForItem({0, 0}), true));
    const std::string onPage = drawn({24, 80});
    EXPECT_NE(onPage.find("Rail 0\n  *S0 C0 | "), std::string::npos) << onPage;
    EXPECT_EQ(onPage.find("*[Home]"), std::string::npos) << onPage;
}

TEST_F(TerminalViewerLinesTest, ARailWithNoCardsHeadsNothingButItself) {
    // The top rail shows its heading alone (its cards gone): the rails after it stand at its indent, not under it.
    auto rails = std::make_shared<Rails>(4, 5);
    rails->self_ = rails;
    rails->setCards(0, 0);
    auto root = make<ViewController>();
    auto home = rails->build({{0, 0}, {1920, 1080}});
    root->view()->addSubview(home);
    h().setRoot(root);
    h().settle();
    ASSERT_TRUE(h().focus(Rails::cardsOf(home->cellForItem({0, 1}))->cellForItem({0, 0}), true));
    const std::string shown = drawn({40, 120});
    for (const char* heading : {"Rail 0\nRail 1\n", "\nRail 2\n", "\nRail 3\n", "  *S1 C0 | S1 C1 | "})
        EXPECT_NE(shown.find(heading), std::string::npos) << heading << " in\n" << shown;
}

/// A focusable view that is not a control (an episode's tile).
class Tile : public View {
public:
    bool canBecomeFocused() const override { return true; }
};

TEST_F(TerminalViewerLinesTest, ThingsReadInOrderOnceAndInWords) {
    // Each case: views on a page, and the line they read as.
    struct Case {
        const char* name;
        std::function<void(View& page)> build;
        const char* reads;
    };
    std::shared_ptr<Button> focusedButton;  // the one a case focuses
    auto texts = [this](View& parent, std::vector<std::pair<std::string, Rect>> parts, const char* spoken) {
        auto holder = make<View>();
        holder->setFrame({{0, 0}, {1600, 80}});
        holder->setIsAccessibilityElement(true);
        holder->setAccessibilityLabel(std::string(spoken));
        parent.addSubview(holder);
        for (auto& [text, frame] : parts) label(*holder, text, frame);
    };
    // Two sections of cards under their headings, the first heading left out when `firstHeading` is false.
    auto sections = [this](View& page, bool firstHeading) {
        auto holder = make<View>();
        holder->setFrame({{0, 0}, {1900, 900}});
        page.addSubview(holder);
        double y = 0;
        const std::pair<const char*, bool> parts[] = {{"Channels", false},   {"Orvio", true}, {"Orvio Kids", true},
                                                      {"Categories", false}, {"Film", true},  {"Factual", true}};
        for (const auto& [text, isCard] : parts) {
            if (isCard) {
                auto card = make<CardCell>();
                card->setFrame({{0, y}, {400, 100}});
                holder->addSubview(card);
                label(*card->contentView(), std::string(text), {{0, 60}, {400, 40}});
            } else if (firstHeading || y > 0) {
                label(*holder, std::string(text), {{0, y}, {400, 40}});
            }
            y += 110;
        }
    };
    const std::vector<Case> cases = {
        {"a title and its link, the link added first, read left to right as one line",
         [&](View& page) {
             texts(page,
                   {{"www.orvio.example/link-tv", {{500, 0}, {400, 40}}},
                    {"For support on linking your TV visit: ", {{0, 0}, {496, 40}}}},
                   "For support on linking your TV visit: www dot orvio dot example");
         },
         "For support on linking your TV visit: www.orvio.example/link-tv\n"},
        {"a heading around a logo: one line",
         [&](View& page) {
             texts(page, {{"Watch", {{0, 0}, {200, 80}}}, {"for free.", {{420, 0}, {300, 80}}}},
                   "Watch Orvio for free");
         },
         "Watch for free.\n"},
        {"tags each in a view of its own (an icon beside one): set apart, not read as one phrase",
         [&](View& page) {
             auto row = make<View>();
             row->setFrame({{0, 0}, {1600, 40}});
             row->setIsAccessibilityElement(true);
             row->setAccessibilityLabel(std::string("Genre: DRAMA, 16 episodes"));
             page.addSubview(row);
             double x = 0;
             for (const char* tag : {"DRAMA", "16 episodes"}) {
                 auto holder = make<View>();
                 holder->setFrame({{x, 0}, {200, 40}});
                 row->addSubview(holder);
                 label(*holder, std::string(tag), {{0, 0}, {200, 40}});
                 x += 220;
             }
         },
         "DRAMA \u00b7 16 episodes\n"},
        {"tags laid out in a row, a stack of bare labels that speaks nothing: one line, set apart",
         [&](View& page) {
             auto row = make<StackView>();
             row->setAxis(LayoutAxis::horizontal);
             row->setFrame({{0, 0}, {1600, 40}});
             page.addSubview(row);
             double x = 0;
             for (const char* tag : {"Orvio", "Mystery", "Coastal noir"}) {
                 label(*row, std::string(tag), {{x, 0}, {200, 40}});
                 x += 220;
             }
         },
         "Orvio \u00b7 Mystery \u00b7 Coastal noir\n"},
        {"a line break after a space is one space",
         [&](View& page) {
             label(page, std::string("We will never ask for any payment \ndetails, including your card."),
                   {{0, 0}, {1600, 80}});
         },
         "We will never ask for any payment details, including your card.\n"},
        {"a selected control's state in words, not as a control",
         [&](View& page) {
             auto robin = button(page, "Robin", {{0, 0}, {200, 80}});
             robin->setSelected(true);
             button(page, "Edit Profile", {{220, 0}, {200, 80}});
         },
         "*[Robin] (selected) [Edit Profile]\n"},
        {"a focused tile that speaks for the words it shows: its words once",
         [&](View& page) {
             auto tile = make<Tile>();
             tile->setFrame({{0, 0}, {600, 400}});
             tile->setIsAccessibilityElement(true);
             tile->setAccessibilityLabel(std::string("Behind Series 3, closed captions available, duration 3 minutes"));
             page.addSubview(tile);
             label(*tile, std::string("Behind"), {{0, 300}, {600, 40}});
             label(*tile, std::string("Series 3"), {{0, 340}, {300, 30}});
             label(*tile, std::string("3 min"), {{300, 340}, {300, 30}});
         },
         "* Behind \u00b7 Series 3 \u00b7 3 min\n"},
        {"sections of cards: each heading at one indent, its cards under it", [&](View& page) { sections(page, true); },
         "Channels\n  * Orvio\n  Orvio Kids\nCategories\n  Film\n  Factual\n"},
        {"sections of cards, the first one's heading scrolled away: the next heading still heads its cards alone",
         [&](View& page) { sections(page, false); }, "* Orvio\nOrvio Kids\nCategories\n  Film\n  Factual\n"},
        {"a rail's headings (a show's title over its series') nested in containers, another rail after it: the "
         "rails' headings at one indent",
         [&](View& page) {
             auto rail = make<View>();
             rail->setFrame({{0, 0}, {1900, 400}});
             page.addSubview(rail);
             auto inner = make<View>();
             inner->setFrame({{0, 0}, {1900, 400}});
             rail->addSubview(inner);
             auto headings = make<View>();
             headings->setFrame({{0, 0}, {600, 100}});
             inner->addSubview(headings);
             label(*headings, std::string("Doctors"), {{0, 0}, {600, 40}});
             label(*headings, std::string("Series 1"), {{0, 50}, {600, 40}});
             auto cards = make<View>();
             cards->setFrame({{0, 100}, {1900, 300}});
             inner->addSubview(cards);
             auto extras = make<View>();
             extras->setFrame({{0, 420}, {1900, 400}});
             page.addSubview(extras);
             label(*extras, std::string("Extras"), {{0, 0}, {600, 40}});
             const std::pair<View*, const char*> parts[] = {{cards.get(), "Episode 1"}, {extras.get(), "Behind"}};
             for (const auto& [holder, title] : parts) {
                 auto card = make<CardCell>();
                 card->setFrame({{0, 50}, {400, 200}});
                 holder->addSubview(card);
                 label(*card->contentView(), std::string(title), {{0, 160}, {400, 40}});
             }
         },
         "Doctors\nSeries 1\n  * Episode 1\nExtras\n  Behind\n"},
        {"a carousel's page count",

         [&](View& page) {
             auto pages = make<PageControl>();
             pages->setFrame({{0, 0}, {200, 40}});
             pages->setNumberOfPages(5);
             pages->setCurrentPage(1);
             page.addSubview(pages);
         },
         "page 2/5\n"},
        {"a profile's avatar over its name, beside a menu: the name heads, the avatar's spoken name is not read",
         [&](View& page) {
             auto profile = make<View>();
             profile->setFrame({{0, 0}, {600, 600}});
             page.addSubview(profile);
             auto avatar = make<ImageView>();
             avatar->setFrame({{200, 0}, {200, 200}});
             avatar->setIsAccessibilityElement(true);
             avatar->setAccessibilityLabel(std::string("Bear"));
             profile->addSubview(avatar);
             label(*profile, std::string("Alex"), {{250, 224}, {100, 40}});
             label(*profile, std::string("Signed in as: alex@viewer.example"), {{0, 500}, {600, 40}});
             auto menu = make<View>();
             menu->setFrame({{700, 0}, {800, 400}});
             page.addSubview(menu);
             focusedButton = button(*menu, "My Account", {{0, 0}, {800, 80}});
             button(*menu, "About", {{0, 100}, {800, 80}});
         },
         "Alex\n  Signed in as: alex@viewer.example\n  * [My Account]\n  [About]\n"},
    };
    for (const auto& c : cases) {
        auto root = make<ViewController>();
        focusedButton.reset();
        c.build(*root->view());
        h().setRoot(root);
        if (focusedButton) {
            ASSERT_TRUE(h().focus(focusedButton, true)) << c.name;
        }
        EXPECT_EQ(drawn({24, 80}), c.reads) << c.name;
    }
}

TEST_F(TerminalViewerLinesTest, ACardReadsWholeWhereverItSits) {
    // A card half past the screen's right edge: its title lies off the screen, its badge on it.
    auto root = make<ViewController>();
    auto& view = *root->view();
    label(view, std::string("Live now"), {{0, 0}, {400, 40}});
    for (const double x : {1000.0, 1700.0}) {
        auto card = make<CardCell>();
        card->setFrame({{x, 50}, {600, 300}});
        view.addSubview(card);
        label(*card->contentView(), std::string("LIVE"), {{0, 0}, {100, 30}});
        label(*card->contentView(), std::string("Harbour Lights"), {{300, 250}, {300, 40}});
    }
    h().setRoot(root);
    EXPECT_EQ(drawn({24, 80}),
              "Live now\n"
              "  * LIVE \u00b7 Harbour Lights\n"
              "  LIVE \u00b7 Harbour Lights\n");
}

TEST_F(TerminalViewerLinesTest, OnlyAPlayerInFrontNamesItsStateOnTheStatusLine) {
    // A surface that says its state: a preview in a corner of a page, or the player covering the screen.
    class Surface : public View {
    public:
        void describeContent(DescribeInfo& info) const override { info.status = std::string("Playing 0:02 / 1:30"); }
    };
    for (const bool fullScreen : {false, true}) {
        auto root = make<ViewController>();
        label(*root->view(), std::string("Orvio Plus"), {{0, 0}, {400, 40}});
        auto surface = make<Surface>();
        surface->setFrame(fullScreen ? Rect{{0, 0}, {1920, 1080}} : Rect{{1200, 0}, {720, 400}});
        root->view()->addSubview(surface);
        h().setRoot(root);
        bool said = false;
        for (const auto& line : frontMostLines(describeForViewer(*h().window())))
            said = said || line.status == "Playing 0:02 / 1:30";
        EXPECT_EQ(said, fullScreen);
    }
}

TEST_F(TerminalViewerLinesTest, AGridReadsARowALineAndLongTextsWrap) {
    auto root = make<ViewController>();
    auto& view = *root->view();
    // Tabs wider than the terminal together: they wrap between tabs.
    auto tabs = make<View>();
    tabs->setFrame({{0, 0}, {1920, 80}});
    view.addSubview(tabs);
    const char* names[] = {"Home", "Channels & Categories", "Search", "Watchlist", "My Account"};
    for (int i = 0; i < 5; ++i) button(*tabs, names[i], {{i * 300.0, 0}, {280, 80}});
    const std::string notice =
        "By continuing you agree to the Terms of Use and confirm that you have read the Privacy Notice of Orvio.";
    label(view, notice, {{0, 100}, {1800, 40}});
    // A grid of two rows of three cards.
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setItemSize({500, 300});
    auto grid = make<CollectionView>(Rect{{0, 160}, {1600, 700}}, layout);
    struct Source : CollectionViewDataSource {
        int numberOfItemsInSection(CollectionView&, int) override { return 6; }
        std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& view, IndexPath at) override {
            auto cell = view.dequeueCell("card", at);
            auto title = make<Label>();
            title->setText("Show " + std::to_string(at.item));
            title->setFrame({{0, 250}, {500, 40}});
            cell->contentView()->addSubview(title);
            return cell;
        }
    };
    auto source = std::make_shared<Source>();
    grid->registerCell([] { return make<CardCell>(); }, "card");
    grid->setDataSource(source);
    view.addSubview(grid);
    h().setRoot(root);
    h().settle();
    ASSERT_TRUE(h().focus(grid->cellForItem({0, 4}), true));
    EXPECT_EQ(drawn({24, 40}),
              "[Home] [Channels & Categories] [Search]\n"
              "[Watchlist] [My Account]\n"
              "By continuing you agree to the Terms of\n"
              "Use and confirm that you have read the\n"
              "Privacy Notice of Orvio.\n"
              "Show 0 | Show 1 | Show 2\n"
              "Show 3 | *Show 4 | Show 5\n");
}

/// A page of sections, each a header over a grid of cards ("Channels": A0..A7, "Categories": B0..B7), four cards
/// a row.
class Sections : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::shared_ptr<CollectionView> build(std::shared_ptr<Sections> self) {
        auto layout = std::make_shared<CollectionViewFlowLayout>();
        layout->setItemSize({400, 300});
        layout->setMinimumLineSpacing(20);
        layout->setHeaderReferenceSize({1920, 100});
        auto view = ui::make<CollectionView>(Rect{{0, 0}, {1920, 1080}}, layout);
        view->registerCell([] { return ui::make<CardCell>(); }, "card");
        view->registerSupplementary(
            kElementKindSectionHeader, [] { return ui::make<CollectionReusableView>(); }, "header");
        view->setDataSource(std::weak_ptr<CollectionViewDataSource>(self));
        view->setDelegate(std::weak_ptr<CollectionViewDelegate>(self));
        return view;
    }
    int numberOfSections(CollectionView&) override { return 2; }
    int numberOfItemsInSection(CollectionView&, int) override { return 8; }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& view, IndexPath at) override {
        auto cell = view.dequeueCell("card", at);
        if (cell->contentView()->subviews().empty()) {
            auto title = ui::make<Label>(Rect{{0, 200}, {400, 60}});
            cell->contentView()->addSubview(title);
        }
        std::static_pointer_cast<Label>(cell->contentView()->subviews()[0])
            ->setText(std::string(at.section == 0 ? "A" : "B") + std::to_string(at.item));
        return cell;
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& view, const std::string& kind,
                                                                        IndexPath at) override {
        auto header = view.dequeueSupplementary(kind, "header", at);
        if (header->subviews().empty()) header->addSubview(ui::make<Label>(Rect{{0, 20}, {800, 60}}));
        std::static_pointer_cast<Label>(header->subviews()[0])
            ->setText(std::string(at.section == 0 ? "Channels" : "Categories"));
        return header;
    }
};

TEST_F(TerminalViewerLinesTest, ASectionsHeaderScrolledAwayIsCountedAndItsCardsKeepTheirPlace) {
    auto sections = std::make_shared<Sections>();
    auto root = make<ViewController>();
    auto page = sections->build(sections);
    root->view()->addSubview(page);
    h().setRoot(root);
    h().settle();
    EXPECT_EQ(drawn({24, 80}),
              "Channels\n  *A0 | A1 | A2 | A3\n  A4 | A5 | A6 | A7\nCategories\n  B0 | B1 | B2 | B3\n"
              "  \u2026 4 more below\n");
    // Scrolled down past "Channels": it is counted where it was, and the channels' rows stay under their place.
    page->setContentOffset({0, 300});
    h().settle();
    EXPECT_EQ(drawn({24, 80}),
              "\u2026 1 more above\n  *A0 | A1 | A2 | A3\n  A4 | A5 | A6 | A7\nCategories\n  B0 | B1 | B2 | B3\n"
              "  B4 | B5 | B6 | B7\n");
}

TEST_F(TerminalViewerLinesTest, ACaptionKeepsItsSpeakersLinesAndAFormSaidOnlyToAListenerIsLeftOut) {
    auto root = make<ViewController>();
    auto& view = *root->view();
    auto rating = make<ImageView>();
    rating->setFrame({{0, 0}, {80, 80}});
    rating->setAccessibilityLabel(std::string("g for general "));
    view.addSubview(rating);
    label(view, std::string("- Where were you?\n- Down at the breakwater."), {{0, 900}, {1920, 120}});
    label(view, std::string("A line broken only \nto fit."), {{0, 700}, {1920, 120}});
    auto logo = make<ImageView>();  // (last: a picture before a text gives way to it, its caption)
    logo->setFrame({{100, 0}, {80, 80}});
    logo->setAccessibilityLabel(std::string("Orvio"));
    view.addSubview(logo);
    h().setRoot(root);
    h().settle();
    const std::string shown = drawn({24, 80});
    EXPECT_EQ(shown.find("general"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Orvio\n"), std::string::npos) << "a spoken name stays: " << shown;
    EXPECT_NE(shown.find("- Where were you?\n- Down at the breakwater.\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("A line broken only to fit.\n"), std::string::npos) << shown;
}

/// A player's bar: its time in words over its title and menus.
class TimeBar : public View {
public:
    void describeContent(DescribeInfo& info) const override {
        info.text = std::string("0:26 / 29:34");
        info.extras.emplace_back("[paused]");
    }
};

TEST_F(TerminalViewerLinesTest, APlayersCaptionTimeTitleAndMenusEachStandAtTheirOwnLevel) {
    auto root = make<ViewController>();
    auto& view = *root->view();
    label(view, std::string("- Where were you?\n- Down at the breakwater."), {{0, 600}, {1920, 120}});
    auto bar = make<TimeBar>();
    bar->setFrame({{0, 800}, {1920, 280}});
    view.addSubview(bar);
    label(*bar, std::string("Series 3 - Episode 2"), {{0, 0}, {800, 60}});
    button(*bar, "Subtitles", {{0, 100}, {300, 80}});
    h().setRoot(root);
    h().settle();
    EXPECT_EQ(drawn({24, 80}),
              "- Where were you?\n- Down at the breakwater.\n0:26 / 29:34 (paused)\nSeries 3 - Episode 2\n"
              "* [Subtitles]\n");
}

class TerminalAlertLinesTest : public test::UiTest {};

TEST_F(TerminalAlertLinesTest, AnAlertShowsEachButtonOnALineWithTheFocusedOneMarked) {
    auto root = make<ViewController>();
    auto label = make<Label>();
    label->setText(std::string("Behind"));
    label->setFrame({{0, 0}, {100, 40}});
    root->view()->addSubview(label);
    h().setRoot(root);
    auto alert = make<AlertController>(std::string("Unlink this TV?"), std::string("You can link it again."));
    auto unlink = AlertAction::make("Unlink", AlertAction::Style::destructive);
    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel));
    alert->addAction(unlink);
    alert->setPreferredAction(unlink);
    root->present(alert, true);
    h().settle();

    EXPECT_EQ(textOf(describeForViewer(*h().window())),
              "Window\n"
              "  @ViewController\n"
              "    Behind\n"
              "  @AlertController\n"
              "    Unlink this TV?\n"
              "    You can link it again.\n"
              "    [Cancel]\n"
              "    * [Unlink]\n");
    h().press(PressType::upArrow);
    const auto lines = describeForViewer(*h().window());
    EXPECT_EQ(textOf(lines).substr(textOf(lines).find("    Unlink this")),
              "    Unlink this TV?\n"
              "    You can link it again.\n"
              "    * [Cancel]\n"
              "    [Unlink]\n");
    EXPECT_TRUE(lines[6].focused);
    // The frame shows the alert alone; the description scripts read keeps the alert on one line.
    EXPECT_EQ(textOf(terminalFrame(lines, {6, 80}, {"status"}, false)),
              "Unlink this TV?\n"
              "You can link it again.\n"
              "* [Cancel]\n"
              "[Unlink]\n"
              "\n"
              "status\n");
    EXPECT_NE(
        describe(*h().window()).find("  * Alert \"Unlink this TV?\" \"You can link it again.\" [Cancel] [Unlink]\n"),
        std::string::npos);
}

}  // namespace viewer_lines_test
}  // namespace ui
