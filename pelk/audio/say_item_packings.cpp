/*
 * Takes apart the integers of packed say items by remainder and division, lowest field first.
 * takeGoalie() and takePlayer() reduce v as they go, and the unpack functions carry on with what
 * is left. Moving a step therefore changes the meaning of the fields after it.
 */
#include "pelk/audio/say_item_packings.h"

#include "pelk/geom/angle_deg.h"
#include "pelk/param/server_param.h"

namespace pelk {

// For v = 12312270 the remainders are 270, 200 and 85: body 90, y 0 and x 45.
void takeGoalie(std::int64_t& v, Vector2D& pos, double& body)
{
    body = AngleDeg::normalize_angle(static_cast<double>(v % 360) - 180.0);
    v /= 360;
    pos.y = static_cast<double>(v % 400) * 0.1 - 20.0;
    v /= 400;
    pos.x = static_cast<double>(v % 160) * 0.1 + 36.5;
    v /= 160;
}

void takePlayer(std::int64_t& v, Vector2D& pos, double& body)
{
    body = AngleDeg::normalize_angle(static_cast<double>(v % 30) * 12.0 - 180.0);
    v /= 30;
    pos.y = static_cast<double>(v % 170) * 0.4 - 34.0;
    v /= 170;
    pos.x = static_cast<double>(v % 263) * 0.4 - 52.5;
    v /= 263;
}

void unpackGoalie(std::int64_t v, SayItem& item)
{
    takeGoalie(v, item.pos, item.body);
}

void unpackPlayer(std::int64_t v, SayItem& item)
{
    takePlayer(v, item.pos, item.body);
    item.unum = static_cast<int>(v % 21) + 1;
}

void unpackSelf(std::int64_t v, SayItem& item)
{
    // Stamina lies below the player and must be taken first; the top step, 21, gives 21/22 of the
    // maximum.
    item.stamina = static_cast<double>(v % 22) * ServerParam::instance().staminaMax() / 22.0;
    v /= 22;
    takePlayer(v, item.pos, item.body);
}

void unpackDribble(std::int64_t v, SayItem& item)
{
    item.count = static_cast<int>(v % 10) + 1;
    v /= 10;
    item.pos.y = static_cast<double>(v % 136) * 0.5 - 34.0;
    v /= 136;
    item.pos.x = static_cast<double>(v) * 0.5 - 52.5;
}

void unpackBallGoalie(std::int64_t v, SayItem& item)
{
    takeGoalie(v, item.pos, item.body);
    const double m = ServerParam::instance().ballSpeedMax();
    // The 63 steps run from -m to 61/63 m, so m itself is not reached.
    item.ball_vel.y = static_cast<double>(v % 63) * 2.0 * m / 63.0 - m;
    v /= 63;
    item.ball_vel.x = static_cast<double>(v % 63) * 2.0 * m / 63.0 - m;
    v /= 63;
    item.ball_pos.y = static_cast<double>(v % 680) * 0.1 - 34.0;
    v /= 680;
    item.ball_pos.x = static_cast<double>(v % 1050) * 0.1 - 52.5;
}

}  // namespace pelk
