// The re-consent check runs at most once per period on the virtual clock, and the period holds across launches.
#include "tvOS/Application/ReconsentCheckController.h"

#include <gtest/gtest.h>

#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

struct CountingChecker final : LinkedAccountCheckable {
    void checkLinkedAccount(CheckCompletion) override { ++checks; }
    int checks = 0;
};

class ReconsentCheckControllerTest : public testing_support::MainLoopTest {
protected:
    std::shared_ptr<CountingChecker> checker = std::make_shared<CountingChecker>();
    std::shared_ptr<JEXLocalStorage> storage =
        JEXLocalStorage::make(foundation::KeyValueStore::inMemory(), foundation::KeyValueStore::inMemory());
};

TEST_F(ReconsentCheckControllerTest, ChecksOncePerPeriod) {
    ReconsentCheckController controller(60, checker, storage);
    controller.checkReconsentIfApplicable();  // nothing stored: checks at once
    EXPECT_EQ(checker->checks, 1);
    EXPECT_EQ(storage->lastReconsentCheckTime(), now());

    advance(59);
    controller.checkReconsentIfApplicable();
    EXPECT_EQ(checker->checks, 1);
    advance(1);  // exactly one period later counts
    controller.checkReconsentIfApplicable();
    EXPECT_EQ(checker->checks, 2);

    controller.setLastCheckTime(std::nullopt);  // cleared: the next call checks at once
    controller.checkReconsentIfApplicable();
    EXPECT_EQ(checker->checks, 3);
}

TEST_F(ReconsentCheckControllerTest, TheLastCheckSurvivesANewController) {
    ReconsentCheckController(60, checker, storage).checkReconsentIfApplicable();
    advance(30);
    ReconsentCheckController(60, checker, storage).checkReconsentIfApplicable();
    EXPECT_EQ(checker->checks, 1);
    advance(30);
    ReconsentCheckController(60, checker, storage).checkReconsentIfApplicable();
    EXPECT_EQ(checker->checks, 2);
}

}  // namespace
}  // namespace orvio
