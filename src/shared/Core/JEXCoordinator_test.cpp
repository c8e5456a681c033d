// The coordinator tree: keeping, dropping and finding children, the dismissal delegate, and the dismissal chain
// that starts in a navigation controller.
#include "shared/Core/JEXCoordinator.h"

#include <gtest/gtest.h>

#include "shared/Testing/CoordinatorTestSupport.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {
namespace {

using testing::CoordinatorFixture;
using testing::EventLog;
using testing::TestRootCoordinator;
using testing::TestScreenCoordinator;

class CoordinatorTreeTest : public CoordinatorFixture {
protected:
    // The name is what tells screens apart, since they share the Home type. Each screen needs a
    // root view controller of its own, because `add` refuses a second coordinator over the same
    // one. `accepts` decides whether the screen takes a dismissal delegate.
    std::shared_ptr<TestScreenCoordinator> screen(const std::string& name, bool accepts = true) {
        return TestScreenCoordinator::make(JEXScreenType::Home{}, name, log, accepts);
    }
    std::shared_ptr<TestRootCoordinator> root() {
        return std::make_shared<TestRootCoordinator>(ui::make<ui::ViewController>());
    }
    static std::vector<std::string> names(const JEXCoordinator& c) {
        std::vector<std::string> out;
        for (const auto& child : c.childCoordinators()) {
            // A child that is not a test screen is listed as "?" instead of being skipped, so an
            // unexpected child still makes a comparison fail: a kept twin beside "a" would give
            // {"a", "?"}.
            auto* s = dynamic_cast<TestScreenCoordinator*>(child.get());
            out.push_back(s ? s->name() : "?");
        }
        return out;
    }
};

TEST_F(CoordinatorTreeTest, FreshCoordinatorHasNoChildrenAndNoParent) {
    auto c = screen("a");
    EXPECT_TRUE(c->childCoordinators().empty());
    EXPECT_EQ(c->parentCoordinator(), nullptr);
}

TEST_F(CoordinatorTreeTest, AddKeepsOneChildPerRootViewController) {
    auto parent = root();
    auto a = screen("a");
    parent->add(a);
    parent->add(a);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a"})) << "the same coordinator is kept once";

    // Another coordinator over the same root view controller is not kept.
    struct SameRoot final : JEXCoordinator {
        explicit SameRoot(std::shared_ptr<ui::ViewController> r) : r_(std::move(r)) {}
        std::shared_ptr<ui::ViewController> rootViewController() const override { return r_; }
        void start() override {}
        std::shared_ptr<ui::ViewController> r_;
    };
    // A different object over a's root view controller, so a check on coordinator identity alone
    // would let it in.
    auto twin = std::make_shared<SameRoot>(a->rootViewController());
    std::weak_ptr<JEXCoordinator> weakTwin = twin;
    parent->add(twin);
    // With the local handle gone, only the parent's list could still keep the twin alive, which is
    // what the weak pointer then tells.
    twin.reset();
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(weakTwin.expired()) << "a refused coordinator is not kept alive by the list";
    EXPECT_EQ(a->parentCoordinator(), nullptr) << "adding sets no parent";
    EXPECT_EQ(a->starts, 0) << "adding starts nothing";
}

TEST_F(CoordinatorTreeTest, RemoveDropsByIdentityAndLeavesTheParentReference) {
    auto parent = root();
    auto a = screen("a");
    auto b = screen("b");
    auto stranger = screen("x");
    // Set by hand because `add` sets no parent; without it the later check that removal leaves the
    // reference would have nothing to look at.
    a->setParentCoordinator(parent);
    parent->add(a);
    parent->add(b);

    // The stranger was never added, so removing it has to leave both children in place and in
    // order.
    parent->remove(*stranger);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a", "b"}));

    std::weak_ptr<TestScreenCoordinator> weakA = a;
    parent->removeChild(*a);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b"}));
    EXPECT_EQ(a->parentCoordinator(), parent) << "removal leaves the parent reference";
    // After the removal this local handle is the remaining owner, so resetting it ends the
    // coordinator only if the list has let go of its own reference.
    a.reset();
    EXPECT_TRUE(weakA.expired()) << "the list held the last owner";
}

TEST_F(CoordinatorTreeTest, FindCoordinatorPrefersSelfThenTheLastMatchingSubtree) {
    auto top = screen("top");
    auto first = screen("first");
    auto second = screen("second");
    auto third = screen("third");
    top->add(first);
    top->add(second);
    top->add(third);
    // The same view controller is the root of coordinators below the first and the third child.
    struct OverVC final : JEXCoordinator {
        explicit OverVC(std::shared_ptr<ui::ViewController> r) : r_(std::move(r)) {}
        std::shared_ptr<ui::ViewController> rootViewController() const override { return r_; }
        void start() override {}
        std::shared_ptr<ui::ViewController> r_;
    };
    auto shared = ui::make<ui::ViewController>();
    auto underFirst = std::make_shared<OverVC>(shared);
    auto underThird = std::make_shared<OverVC>(shared);
    first->add(underFirst);
    third->add(underThird);

    // Both subtrees hold a match: the first child's gives underFirst, the third child's gives
    // underThird. The later one wins, so a search that stopped at its first hit would fail here.
    EXPECT_EQ(top->findCoordinator(*shared), underThird);
    // The match sits in the middle, between two subtrees without one. Coming up empty in the third
    // must not wipe out the result found in the second.
    EXPECT_EQ(top->findCoordinator(*second->rootViewController()), second);
    EXPECT_EQ(top->findCoordinator(*ui::make<ui::ViewController>()), nullptr);

    // A child over this coordinator's own root view controller: this coordinator answers.
    auto self = std::make_shared<OverVC>(top->rootViewController());
    // The child now competes with its own parent for the same view controller. A search that went
    // through the children before checking itself would answer `self`.
    top->setChildCoordinators({self});
    EXPECT_EQ(top->findCoordinator(*top->rootViewController()), top);
}

TEST_F(CoordinatorTreeTest, RemoveAllEmptiesEveryLevel) {
    auto top = screen("top");
    auto mid1 = screen("mid1");
    auto mid2 = screen("mid2");
    auto leaf = screen("leaf");
    top->add(mid1);
    top->add(mid2);
    mid1->add(leaf);
    // Four levels: top, mid1, leaf, deep. Nothing here holds the deepest screen except leaf's
    // list.
    leaf->add(screen("deep"));
    top->removeAllChildCoordinators();
    // The local handles keep these four alive after they leave their lists, so every list can
    // still be inspected. Clearing top's list alone would leave leaf under mid1 and the deep
    // screen under leaf.
    for (const auto& c : {top, mid1, mid2, leaf}) EXPECT_TRUE(c->childCoordinators().empty()) << c->name();
}

TEST_F(CoordinatorTreeTest, WillReplaceNavViewControllersDropsTheChildrenShownInTheStack) {
    auto parent = root();
    auto a = screen("a");
    auto b = screen("b");
    auto c = screen("c");
    for (const auto& x : {a, b, c}) parent->add(x);
    // None of the children has its root view controller in this stack, so nothing is dropped.
    parent->willReplaceNavViewControllers({ui::make<ui::ViewController>()});
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a", "b", "c"}));
    // Only b's root view controller is among the new ones. Children outside the new stack stay in
    // the list, so the match removes b and leaves a and c in their order.
    parent->willReplaceNavViewControllers({b->rootViewController(), ui::make<ui::ViewController>()});
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a", "c"}));
}

TEST_F(CoordinatorTreeTest, DismissalDelegateIsSetOnlyOnAcceptingCoordinators) {
    auto parent = root();
    auto accepting = screen("home", true);
    auto plain = screen("search", false);
    parent->setAsDismissalDelegate(*accepting);
    parent->setAsDismissalDelegate(*plain);
    EXPECT_EQ(accepting->delegate(), parent);
    EXPECT_EQ(plain->delegate(), nullptr);

    // The chain stops at a coordinator without delegate: it stays in its parent's list.
    parent->add(plain);
    // The list still counting one child shows that the request never reached the parent, although
    // the parent does hold this child.
    plain->requestDismissalFromDelegate();
    EXPECT_EQ(parent->childCoordinators().size(), 1u);

    // A delegate that has ended: the request does nothing.
    parent.reset();
    // The delegate reads as null once the parent has ended, so the child does not keep its
    // delegate alive, and a request must cope with finding none.
    accepting->requestDismissalFromDelegate();
    EXPECT_EQ(accepting->delegate(), nullptr);
}

// The dismissal chain, from the navigation controller to the parent's list. ---------------------------------------

class DismissalChainTest : public CoordinatorTreeTest {
protected:
    /// A root coordinator over a navigation stack of its own screen and `n` children pushed as screens.
    void build(int n) {
        // The plain root view controller stays at the bottom and belongs to no child: build(2)
        // gives the stack root, c1, c2 and the list c1, c2.
        nav = ui::make<JEXNavigationController>(ui::make<ui::ViewController>());
        h().setRoot(nav);
        parent = std::make_shared<TestRootCoordinator>(nav);
        for (int i = 1; i <= n; ++i) {
            auto child = screen("c" + std::to_string(i));
            child->setParentCoordinator(parent);
            nav->pushViewController(child->rootViewController(), false);
            parent->add(child);
            parent->setAsDismissalDelegate(*child);
            // Held weakly, so that the fixture does not keep a child alive. Once the loop's own
            // handle is gone, a child's life depends on the parent's list, and `alive` can tell
            // when the list has dropped it.
            children.push_back(child);
        }
        settle();
        // Whatever building the stack logged is dropped, so a test compares only the events it
        // causes itself.
        log->clear();
    }
    // Entries keep the order of creation and are not removed when a child ends, so index 0 is c1
    // throughout.
    std::vector<bool> alive() const {
        std::vector<bool> out;
        for (const auto& w : children) out.push_back(!w.expired());
        return out;
    }

    std::shared_ptr<JEXNavigationController> nav;
    std::shared_ptr<TestRootCoordinator> parent;
    std::vector<std::weak_ptr<TestScreenCoordinator>> children;
};

// The pop makes the navigation delegate tell c2's view controller, and the request then travels
// through c2's dismissal delegate to the parent, which drops c2 from its list. The exact log also
// shows that c2 is told once and c1 not at all.
TEST_F(DismissalChainTest, PopDropsTheChildWhoseScreenLeft) {
    build(2);
    nav->popViewController(false);
    settle();
    EXPECT_EQ(*log, (EventLog{"c2 dismissed"}));
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"c1"}));
    EXPECT_EQ(alive(), (std::vector<bool>{true, false})) << "the dropped child ends";
}

TEST_F(DismissalChainTest, PushAndReplacementTellNobody) {
    build(1);
    auto more = screen("more");
    nav->pushViewController(more->rootViewController(), false);
    // The stack goes from root, c1, more to just more. Although c1's screen leaves it, no
    // dismissal may be logged, because a replacement is not a pop.
    nav->setViewControllers({more->rootViewController()}, false);
    settle();
    EXPECT_TRUE(log->empty());
}

}  // namespace
}  // namespace orvio
