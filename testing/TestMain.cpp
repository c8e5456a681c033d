#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Death tests run the test binary again for the statement rather than fork the running process: the dispatch
    // queues, the reactive operators and the views have threads of their own, which a fork leaves behind (a
    // command line's --gtest_death_test_style still wins).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
