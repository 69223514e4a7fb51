/*
 * Builds the long message and its short form side by side from the same shape, and returns the
 * longest that fits the limit, or an empty string.
 */
#include "formation_message.h"

#include <cmath>
#include <cstdio>

namespace {

// The first letter of the role's name; '-' for a player not estimated.
char roleLetter(const pelk::Formation::Role& r)
{
    return r.estimated && r.role != pelk::FormationRole::NONE ? pelk::formationRoleName(r.role)[0] : '-';
}

// A coordinate in whole metres, within the field and its margin.
long metres(double v)
{
    // NaN and infinities become 0; the rest is clamped before rounding, so 35.5 gives 36 and -72.3
    // gives -60.
    if (!std::isfinite(v)) {
        return 0;
    }
    return std::lround(std::fmax(-60.0, std::fmin(60.0, v)));
}

}  // namespace

std::string formationShape(const pelk::Formation& formation)
{
    if (formation.lines.empty()) {
        return "";
    }
    std::string shape = formation.lines + ' ';
    for (const pelk::Formation::Role& r : formation.players) {
        shape += roleLetter(r);
    }
    return shape;
}

std::string formationMessage(const pelk::Formation& formation, std::size_t limit)
{
    const std::string shape = formationShape(formation);
    if (shape.empty()) {
        return "";
    }
    std::string head = "(formation " + shape;
    // Copied while still open: head and full each get their own closing bracket, which counts
    // towards the limit.
    std::string full = head;
    for (const pelk::Formation::Role& r : formation.players) {
        if (!r.estimated) {
            full += " _ _";
            continue;
        }
        char spot[32];
        std::snprintf(spot, sizeof(spot), " %ld %ld", metres(r.home.x), metres(r.home.y));
        full += spot;
    }
    full += ')';
    if (full.size() <= limit) {
        return full;
    }
    head += ')';
    return head.size() <= limit ? head : "";
}
