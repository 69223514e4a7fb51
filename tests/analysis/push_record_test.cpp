#include "pelk/analysis/push_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

// The second largest of the latest `last` values, the long way.
double secondOfLatest(const std::vector<float>& all, int last)
{
    const int n = std::min<int>(std::max(last, 0), std::min<int>(static_cast<int>(all.size()), pelk::PushRecord::WINDOW));
    if (n < 2) {
        return 0.0;
    }
    std::vector<float> latest(all.end() - n, all.end());
    std::sort(latest.begin(), latest.end(), std::greater<float>());
    return latest[1];
}

// Every fill of the ring (short of full, full, wrapped at every offset) and
// every length asked for, against the plain definition.
TEST(PushRecordTest, StrongestIsTheSecondLargestOfTheLatestSteps)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> share(0.0f, 1.2f);
    pelk::PushRecord record;
    std::vector<float> all;
    for (int added = 0; added < 3 * pelk::PushRecord::WINDOW + 7; ++added) {
        all.push_back(share(random));
        record.add(all.back());
        ASSERT_EQ(record.count(), std::min<int>(static_cast<int>(all.size()), pelk::PushRecord::WINDOW));
        for (int last : {-1, 0, 1, 2, 3, 10, pelk::PushRecord::WINDOW - 1, pelk::PushRecord::WINDOW, 500}) {
            ASSERT_EQ(record.strongest(last), secondOfLatest(all, last)) << "after " << all.size() << ", last " << last;
        }
    }
    record.clear();
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(record.strongest(), 0.0);
}

// The largest two are kept as shares come and go: shares that tie, shares
// falling so that the largest keep leaving the window, and asked for at every
// step or only now and then, they are what the window holds.
TEST(PushRecordTest, StrongestHoldsAsTheLargestLeaveTheWindow)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> level(0, 4);
    const std::function<float(int)> kinds[] = {
        [&random, &level](int) { return 0.25f * static_cast<float>(level(random)); },  // ties
        [](int i) { return 1.2f - 0.004f * static_cast<float>(i); },                   // falling
        [](int i) { return i % 60 < 3 ? 1.0f : 0.1f; },                                  // rare strong pushes
    };
    for (const auto& kind : kinds) {
        for (int every : {1, 7, 50}) {
            pelk::PushRecord record;
            std::vector<float> all;
            for (int i = 0; i < 4 * pelk::PushRecord::WINDOW; ++i) {
                all.push_back(kind(i));
                record.add(all.back());
                if (i % every == 0) {
                    ASSERT_EQ(record.strongest(), secondOfLatest(all, pelk::PushRecord::WINDOW)) << "step " << i;
                    ASSERT_EQ(record.strongest(5), secondOfLatest(all, 5)) << "step " << i;
                }
            }
        }
    }
}

}  // namespace
