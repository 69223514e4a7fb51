// The named parameter message reader, and the server and player parameter
// sets that read through it (named from version 8 on, positional before).
// The first byte picks the reader; the rest is one message.

#include "fuzz_support.h"

#include "pelk/param/param_map.h"
#include "pelk/param/player_param.h"
#include "pelk/param/rcss_param_parser.h"
#include "pelk/param/server_param.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string message(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
    case 0: {
        pelk::RCSSParamParser parser(message.c_str());
        int i = 0;
        double d = 0.0;
        bool b = false;
        std::string s;
        pelk::ParamMap map("fuzz");
        map.add()("int_param", "", &i)("double_param", "", &d)("bool_param", "", &b)("string_param", "", &s);
        parser.parse(map);
        std::ostringstream out;
        map.printValues(out);
        break;
    }
    case 1:
        pelk::ServerParam::instance().parse(message.c_str(), 13.0);
        break;
    case 2:
        pelk::ServerParam::instance().parse(message.c_str(), 7.0);
        break;
    case 3:
        pelk::PlayerParam::instance().parse(message.c_str(), 13.0);
        break;
    default:
        pelk::PlayerParam::instance().parse(message.c_str(), 7.0);
        break;
    }
    return 0;
}
