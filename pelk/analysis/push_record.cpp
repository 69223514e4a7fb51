#include "pelk/analysis/push_record.h"

#include <algorithm>

namespace pelk {

void PushRecord::clear()
{
    M_next = 0;
    M_count = 0;
}

void PushRecord::add(double share)
{
    M_share[static_cast<std::size_t>(M_next)] = static_cast<float>(share);
    M_next = (M_next + 1) % WINDOW;
    M_count = std::min(M_count + 1, WINDOW);
}

double PushRecord::strongest(int last) const
{
    const int n = std::min(std::max(last, 0), M_count);
    float first = 0.0f;
    float second = 0.0f;
    for (int i = 1; i <= n; ++i) {
        const float s = M_share[static_cast<std::size_t>((M_next - i + WINDOW) % WINDOW)];
        if (s > first) {
            second = first;
            first = s;
        } else if (s > second) {
            second = s;
        }
    }
    return n >= 2 ? second : 0.0;
}

int PushRecord::countAtLeast(double share) const
{
    int n = 0;
    for (int i = 0; i < M_count; ++i) {
        n += M_share[static_cast<std::size_t>(i)] >= share;
    }
    return n;
}

}  // namespace pelk
