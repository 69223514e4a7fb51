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

}  // namespace
