/*
 * Passes the events of a live run to a logger held by reference, as raw records of one level.
 * Commands sent while that logger is closed wait in M_held until open writes them behind the
 * header; received messages and marks go to the logger directly and are not queued.
 */
#include "pelk/trace/trace_writer.h"

#include "pelk/trace/trace_record.h"

namespace pelk {

TraceWriter::TraceWriter(Logger& log) : M_log(log) {}

bool TraceWriter::open(const std::string& path, const GameTime* clock, const std::string& header)
{
    // The clock is set before the first record, so the header already carries its cycle.
    M_log.setLogFlag(clock, TraceRecord::LEVEL, true);
    M_log.open(path);
    M_log.addRawRecord(TraceRecord::LEVEL, TraceRecord::HEADER, header);
    for (const std::string& command : M_held) {
        M_log.addRawRecord(TraceRecord::LEVEL, TraceRecord::SENT, command);
    }
    M_held.clear();
    return M_log.isOpen();
}

void TraceWriter::received(const std::string& message)
{
    M_log.addRawRecord(TraceRecord::LEVEL, TraceRecord::RECEIVED, message);
}

void TraceWriter::sent(const std::string& command)
{
    if (M_log.isOpen()) {
        M_log.addRawRecord(TraceRecord::LEVEL, TraceRecord::SENT, command);
    } else if (M_held.size() < MAX_HELD) {
        M_held.push_back(command);
    }
}

void TraceWriter::actionStart()
{
    M_log.addRawRecord(TraceRecord::LEVEL, TraceRecord::RECEIVED, TraceRecord::ACTION_START);
}

void TraceWriter::cycleFinished()
{
    M_log.addRawRecord(TraceRecord::LEVEL, TraceRecord::RECEIVED, TraceRecord::CYCLE_FINISHED);
    M_log.flush();
}

}  // namespace pelk
