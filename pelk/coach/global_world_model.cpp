/*
 * Sets the coach's freeform allowance from the server parameters, at construction and again on
 * request.
 */
#include "pelk/coach/global_world_model.h"

#include "pelk/param/server_param.h"

namespace pelk {

GlobalWorldModel::GlobalWorldModel() : M_freeform_allowed(ServerParam::instance().sayCoachCntMax()) {}

void GlobalWorldModel::setServerParam() { M_freeform_allowed = ServerParam::instance().sayCoachCntMax(); }

}  // namespace pelk
