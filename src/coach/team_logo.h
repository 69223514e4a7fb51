#ifndef KESTRO_TEAM_LOGO_H
#define KESTRO_TEAM_LOGO_H

#include <cstddef>

// The team's built-in logo, used when no logo file is configured: an XPM
// image of 128x64 pixels in 8 colours, one character per pixel, held as the
// strings of its source form: the values line "128 64 8 1", the 8 colour
// lines, then 64 pixel rows of 128 characters each.
constexpr std::size_t TEAM_LOGO_XPM_LINES = 73;
extern const char* const TEAM_LOGO_XPM[TEAM_LOGO_XPM_LINES];

#endif
