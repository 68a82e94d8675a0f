/*
 * Checks play::rand from its start-up state against a fixed run of ten values. It also checks that
 * 100000 draws stay within 0 to 32767, and that a reset repeats the same run.
 */
#include <gtest/gtest.h>

#include "play/Random.h"

TEST(Random, FirstTenValuesFromStartUpStateMatchTheGamesSequence) {
    play::ResetRandomForTest();
    const int expected[10] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : expected) EXPECT_EQ(play::rand(), v);
}

TEST(Random, ValuesStayInFifteenBitsOverALongRunAndResetRepeatsTheRun) {
    play::ResetRandomForTest();
    std::vector<int> first;
    for (int i = 0; i < 100000; ++i) {
        const int v = play::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        if (i < 50) first.push_back(v);
    }
    play::ResetRandomForTest();
    for (int v : first) EXPECT_EQ(play::rand(), v);
}
