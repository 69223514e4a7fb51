#ifndef PELK_NET_TRACE_READER_H
#define PELK_NET_TRACE_READER_H

// TraceReader lives with the rest of the trace format; this name of its
// header stays for coaches that include it.
#include "pelk/trace/trace_reader.h"

#endif
