// The trace replay reader: the input as a trace file, every line taken in
// turn without its trace prefix; and every line that reads as a whole record
// written again and read back to the same record.

#include "fuzz_support.h"

#include "pelk/net/basic_client.h"
#include "pelk/trace/trace_reader.h"
#include "pelk/trace/trace_record.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const pelk_fuzz::ScratchFile& file = pelk_fuzz::scratchFile();
    file.write(data, size);

    pelk::BasicClient client;
    client.setClientMode(pelk::OFFLINE_MAT);
    if (client.openOfflineFile(file.path())) {
        std::size_t total = 0;
        while (client.readOfflineMessage()) {
            total += std::strlen(client.message());
            if (client.messageString().size() > size) {
                __builtin_trap();  // a replay line never grows
            }
        }
        (void)total;
    }

    pelk::TraceReader trace;
    if (!trace.open(file.path())) {
        return 0;
    }
    std::string line;
    pelk::TraceRecord again;
    while (trace.next()) {
        if (!trace.isRecord()) {
            continue;
        }
        const pelk::TraceRecord& record = trace.record();
        line.clear();
        record.appendTo(line);
        line.pop_back();  // the line feed
        if (!again.parse(line) || again.cycle() != record.cycle() || again.level() != record.level()
            || again.kind() != record.kind() || again.text() != record.text()) {
            __builtin_trap();  // a record does not read back as written
        }
    }
    return 0;
}
