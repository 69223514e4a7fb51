#ifndef PELK_COACH_TRACE_HEADER_H
#define PELK_COACH_TRACE_HEADER_H

// TraceHeader lives with the rest of the trace format; this name of its
// header stays for coaches that include it.
#include "pelk/trace/trace_header.h"

#endif
