#ifndef PELK_TRACE_TRACE_WRITER_H
#define PELK_TRACE_TRACE_WRITER_H

#include "pelk/common/game_time.h"
#include "pelk/trace/logger.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pelk {

// Writes a live run's message trace (see TraceRecord) in the order things
// happened: the header first, then every message received, every command
// sent and the marks that end a burst and start a decision. Commands sent
// before the trace opens are held (the first MAX_HELD) and written right
// after the header.
//
// Writes through a Logger it does not own (the process-wide matLog unless
// told otherwise), at TraceRecord::LEVEL, each record stamped with the cycle
// of the clock given to open. Records are written in blocks: when a burst
// ends (cycleFinished) and when the logger's collection grows past its
// threshold. Nothing is written while the logger is closed. Single-threaded.
class TraceWriter {
public:
    static constexpr std::size_t MAX_HELD = 64;

    explicit TraceWriter(Logger& log = matLog);
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Opens path, truncating it, and writes header (a TraceHeader's text) as
    // the first record, then the held commands. clock is not owned and must
    // outlive the writing. False when the file cannot be written; the held
    // commands are dropped either way.
    bool open(const std::string& path, const GameTime* clock, const std::string& header);
    bool isOpen() const { return M_log.isOpen(); }

    // A message as the server sent it.
    void received(const std::string& message);
    // A command the coach sent; held while the trace is not open.
    void sent(const std::string& command);
    // The decision of this game time starts.
    void actionStart();
    // A burst of messages has been handled: the mark, then the records so
    // far are written out.
    void cycleFinished();

private:
    Logger& M_log;
    std::vector<std::string> M_held;
};

}  // namespace pelk

#endif
