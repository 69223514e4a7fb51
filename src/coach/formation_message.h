#ifndef KESTRO_FORMATION_MESSAGE_H
#define KESTRO_FORMATION_MESSAGE_H

#include "pelk/analysis/formation_estimator.h"

#include <cstddef>
#include <string>

// The freeform message that tells the own players the opponents' formation:
//
//   (formation LINES ROLES X1 Y1 X2 Y2 ... X11 Y11)
//
// LINES as people write them ("4-4-2"); ROLES one letter per uniform number
// 1 to 11: g goalie, d defender, m midfielder, f forward, - not estimated;
// then each player's home spot in whole metres, in the server's field
// coordinates (the left goal at x = -52.5) whatever side the teams play on,
// "_ _" for a player not estimated. For example
//
//   (formation 4-4-2 gddddmmmmff 50 0 35 20 36 7 36 -7 35 -20 20 20 ...)
//
// When that is longer than limit (the server's say_coach_msg_size), the home
// spots are left out: "(formation 4-4-2 gddddmmmmff)"; when even that is
// longer, or nothing is known, the message is empty (nothing to send).
std::string formationMessage(const pelk::Formation& formation, std::size_t limit);

// "LINES ROLES" of the message ("4-4-2 gddddmmmmff"): what makes one shape
// another; empty while nothing is known.
std::string formationShape(const pelk::Formation& formation);

#endif
