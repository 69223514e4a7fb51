#ifndef PELK_ANALYSIS_PUSH_RECORD_H
#define PELK_ANALYSIS_PUSH_RECORD_H

#include <array>

namespace pelk {

// The pushes one player made over his latest WINDOW steps, each as a share
// of the strongest push his type can make (full power at the type's
// effort_max). A player can push no harder than his effort and what his
// stamina still pays for allow, so the strongest pushes of a stretch bound
// both from below; a stretch of steady running without one strong push says
// they are gone. The strongest is taken as the second largest share, so that
// one push from outside (a collision) does not count. No allocation.
class PushRecord {
public:
    static constexpr int WINDOW = 50;

    void clear();
    void add(double share);

    // Steps recorded, at most WINDOW.
    int count() const { return M_count; }
    // The second largest share of the latest `last` steps (all of them by
    // default); 0 with fewer than two.
    double strongest(int last = WINDOW) const;
    // How many of the recorded shares reach at least `share`.
    int countAtLeast(double share) const;

private:
    // The largest two of every recorded share, kept as shares come and go;
    // worked out again from the window only when one of them leaves it.
    struct TopTwo {
        float first = 0.0f;
        float second = 0.0f;
        void take(float s);
    };
    TopTwo topOf(int last) const;

    std::array<float, WINDOW> M_share{};
    int M_next = 0;
    int M_count = 0;
    mutable TopTwo M_top;
    mutable bool M_top_known = true;
};

}  // namespace pelk

#endif
