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
    if (n < 2) {
        return 0.0;
    }
    // The latest n shares lie in at most two runs of the ring: the one
    // ending before M_next and, when it wraps, the one ending at WINDOW.
    float first = 0.0f;
    float second = 0.0f;
    const auto take = [&first, &second](const float* from, const float* to) {
        for (const float* p = from; p != to; ++p) {
            const float s = *p;
            if (s > first) {
                second = first;
                first = s;
            } else if (s > second) {
                second = s;
            }
        }
    };
    const int head = std::min(n, M_next);
    take(M_share.data() + (M_next - head), M_share.data() + M_next);
    take(M_share.data() + (WINDOW - (n - head)), M_share.data() + WINDOW);
    return second;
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
