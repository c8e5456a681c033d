// The crawl's session on a window of its own: a layout fault after a step fails the run there, or, when faults are
// listed, is printed and fails the run at its end.
#include "Crawl.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ui/toolkit/Label.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio::crawl {
namespace {

class CrawlSessionTest : public ui::test::UiTest {
protected:
    /// A step that only lets the window settle, as the terminal host runs "wait 0".
    RunLine settles() {
        return [this](const std::string&) {
            h().settle();
            return true;
        };
    }
};

TEST_F(CrawlSessionTest, ALayoutFaultFailsTheRunAtItsStepOrWhenListedAtItsEnd) {
    auto title = ui::make<ui::Label>(ui::Rect{{10, 10}, {300, 40}});
    title->setText(std::string("Play All"));
    h().window()->addSubview(title);
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "faults listed" : "stops at the first");
        title->setFrame({{10, 10}, {300, 40}});
        std::ostringstream err;
        Session session(settles(), err);
        session.setFocusRequired(false);
        session.setLayoutFaultsListed(listed);
        ASSERT_TRUE(session.step("wait 0")) << err.str();
        EXPECT_TRUE(session.held());

        title->setFrame({{10, 10}, {0, 40}});  // the text left no width
        EXPECT_EQ(session.step("wait 0"), listed) << "a listed fault lets the run go on";
        EXPECT_NE(err.str().find("text \"Play All\" laid out 0x40"), std::string::npos) << err.str();
        EXPECT_EQ(session.failed(), !listed);
        EXPECT_EQ(session.listedLayoutFaults(), listed ? 1 : 0);
        EXPECT_FALSE(session.held()) << "a fault fails the run, listed or not";
    }
}

}  // namespace
}  // namespace orvio::crawl
