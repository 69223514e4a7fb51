#include "pelk/analysis/push_record.h"

#include <algorithm>

namespace pelk {

void PushRecord::TopTwo::take(float s)
{
    if (s > first) {
        second = first;
        first = s;
    } else if (s > second) {
        second = s;
    }
}

void PushRecord::clear()
{
    M_next = 0;
    M_count = 0;
    M_top = TopTwo();
    M_top_known = true;
}

void PushRecord::add(double share)
{
    float& slot = M_share[static_cast<std::size_t>(M_next)];
    // The share that leaves the window may be one of the largest two.
    if (M_count == WINDOW && slot >= M_top.second)
        M_top_known = false;
    slot = static_cast<float>(share);
    if (M_top_known)
        M_top.take(slot);
    M_next = (M_next + 1) % WINDOW;
    M_count = std::min(M_count + 1, WINDOW);
}

// The largest two of the latest `last` shares (1 <= last <= M_count). The
// latest shares lie in at most two runs of the ring: the one ending before
// M_next and, when it wraps, the one ending at WINDOW.
PushRecord::TopTwo PushRecord::topOf(int last) const
{
    TopTwo top;
    const int head = std::min(last, M_next);
    for (int i = M_next - head; i < M_next; ++i)
        top.take(M_share[static_cast<std::size_t>(i)]);
    for (int i = WINDOW - (last - head); i < WINDOW; ++i)
        top.take(M_share[static_cast<std::size_t>(i)]);
    return top;
}

double PushRecord::strongest(int last) const
{
    const int n = std::min(std::max(last, 0), M_count);
    if (n < 2) {
        return 0.0;
    }
    if (n < M_count) {
        return topOf(n).second;
    }
    if (!M_top_known) {
        M_top = topOf(M_count);
        M_top_known = true;
    }
    return M_top.second;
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
