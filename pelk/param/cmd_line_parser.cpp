/*
 * Turns the command line into a list of numbered words, from which each call of parse() removes
 * the options its parameter map knows, together with their values. Several maps can thus be served
 * in turn, and what remains is reported as unknown options and stray words. Words keep their
 * original number after others are removed, which shows whether two of them stood side by side.
 * The names of all maps seen are collected too, so that a suggestion can be made for a misspelt
 * option.
 */
#include "pelk/param/cmd_line_parser.h"

#include "pelk/param/param_map.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace pelk {

namespace {

bool isLongOption(const std::string& arg) { return arg.compare(0, 2, "--") == 0; }

// A lone "-" is an ordinary word, but "-5" counts as a short option. Words with two dashes pass
// this test too, so callers that tell the kinds apart test for the long form first.
bool isShortOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

bool isOption(const std::string& arg) { return isLongOption(arg) || isShortOption(arg); }

// Where "-name=value" is cut, or npos when the argument stays whole.
std::string::size_type splitPosition(const std::string& arg)
{
    const std::string::size_type pos = arg.find('=');
    // "--port=6000" is cut at 6, while "a=b" and "--port=", which has nothing after the sign, stay
    // whole.
    if (pos == std::string::npos || pos == 0 || pos + 1 == arg.size() || arg[0] != '-') {
        return std::string::npos;
    }
    // Only a quote before the '=' prevents the cut. Without any quote the search gives npos, the
    // largest value, so the test fails as wanted.
    if (arg.find_first_of("\"'") <= pos) {
        return std::string::npos;
    }
    return pos;
}

// A name as it is compared for a suggestion: lower case, '-' made '_'.
std::string comparable(const std::string& name)
{
    std::string key = name;
    for (char& c : key) {
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        c = c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

// The edit distance of a and b: insertions, deletions, substitutions and
// swaps of two neighbouring characters, one each (optimal string alignment).
std::size_t editDistance(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // d[i][j] is the distance between the first i characters of a and the first j of b. Row and
    // column 0 compare with an empty string, so they hold the plain lengths.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = 0; i <= n; ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= m; ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap costs one edit instead of two substitutions: "prot" and "port" are at
            // distance 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[n][m];
}

// No option name is longer: a longer word resembles none.
constexpr std::size_t MAX_SUGGESTED_LENGTH = 64;

}  // namespace

CmdLineParser::CmdLineParser(int argc, const char* const* argv)
{
    if (!argv) {
        return;
    }
    // The first argument, the program's name, is skipped.
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) {
            continue;
        }
        const std::string arg(argv[i]);
        // A sign standing alone is dropped, so "--port = 6000" reads like "--port 6000".
        if (arg == "=") {
            continue;
        }
        const std::string::size_type pos = splitPosition(arg);
        if (pos == std::string::npos) {
            addArg(arg);
        } else {
            // The cut is at the first '=', so "--a=b=c" gives "--a" and "b=c". The two halves get
            // consecutive numbers, as if they had been typed apart.
            addArg(arg.substr(0, pos));
            addArg(arg.substr(pos + 1));
        }
    }
    rebuildViews();
}

CmdLineParser::CmdLineParser(const std::list<std::string>& args)
{
    // These words are taken as they are: none is split, dropped or skipped as a program name.
    for (const std::string& arg : args) {
        addArg(arg);
    }
    rebuildViews();
}

// The number is the word's position at construction, before parse() removes anything.
void CmdLineParser::addArg(const std::string& text) { M_entries.push_back(Arg{text, M_entries.size()}); }

void CmdLineParser::reject(const std::string& name, const std::string& value, bool missing, const char* expected)
{
    ParamRejection rejection;
    rejection.name = name;
    rejection.value = value;
    rejection.missing = missing;
    rejection.expected = expected;
    M_rejections.push_back(rejection);
    // The name goes to the rejected names and not to the parsed ones, so count() ignores the
    // occurrence.
    M_rejected_names.push_back(name);
}

bool CmdLineParser::parse(ParamMap& param_map)
{
    // Names are collected before any matching, even if no option of this map was given, because
    // nearestOption() draws on them later. Calling again with the same map adds no duplicates.
    for (const ParamPtr& param : param_map.parameters()) {
        if (std::find(M_known_names.begin(), M_known_names.end(), param->longName()) == M_known_names.end()) {
            M_known_names.push_back(param->longName());
        }
    }

    auto it = M_entries.begin();
    while (it != M_entries.end()) {
        ParamPtr param;
        if (isLongOption(it->text)) {
            const std::string name = it->text.substr(2);
            // A bare "--" matches no parameter and stays in the list.
            if (!name.empty()) {
                param = param_map.findByOptionName(name);
            }
        } else if (isShortOption(it->text)) {
            param = param_map.findByShortName(it->text.substr(1));
        }
        if (!param) {
            ++it;  // no option, or one of another map (or of no map)
            continue;
        }

        // A switch takes no value, so the word after it stays in the list.
        if (param->isSwitch()) {
            param->parseValueQuietly("");
            M_parsed_names.push_back(param->longName());
            it = M_entries.erase(it);
            continue;
        }

        const auto value_it = std::next(it);
        // Only a word beginning with "--" is refused as a value. One with a single dash is taken,
        // which lets "-5" through as a number.
        if (value_it == M_entries.end() || isLongOption(value_it->text)) {
            // A following option is never taken as the value.
            if (param->isYesNo() && param->parseValueQuietly("yes")) {
                M_parsed_names.push_back(param->longName());
            } else {
                reject(param->longName(), "", true, param->valueKind());
            }
            it = M_entries.erase(it);
            continue;
        }
        if (param->parseValueQuietly(value_it->text)) {
            M_parsed_names.push_back(param->longName());
        } else {
            reject(param->longName(), value_it->text, false, param->valueKind());
        }
        // Option and value are removed even when the value was rejected, so they do not turn up
        // again among the unknown options or stray words.
        it = M_entries.erase(it, std::next(value_it));
    }

    rebuildViews();
    // True only when nothing is left over; a rejected value does not make it false.
    return M_entries.empty();
}

void CmdLineParser::rebuildViews()
{
    // Both lists are copies of M_entries, so this must run after each change to it.
    M_args.clear();
    M_positional_args.clear();
    for (const Arg& arg : M_entries) {
        M_args.push_back(arg.text);
        if (!isOption(arg.text)) {
            M_positional_args.push_back(arg.text);
        }
    }
}

int CmdLineParser::count(const std::string& long_name) const
{
    // A repeated option is counted each time, and under its long name even when it was given by
    // the short one.
    return static_cast<int>(std::count(M_parsed_names.begin(), M_parsed_names.end(), long_name));
}

void CmdLineParser::printUnparsed(std::ostream& os) const
{
    for (const std::string& arg : M_args) {
        os << arg << ' ';
    }
    os.flush();
}

std::vector<std::string> CmdLineParser::unknownOptions() const
{
    std::vector<std::string> options;
    for (auto it = M_entries.begin(); it != M_entries.end(); ++it) {
        if (!isOption(it->text)) {
            continue;
        }
        std::string option = it->text;
        const auto next = std::next(it);
        // The next word is shown as the value only if it originally followed directly. In "--foo
        // --port 6000 bar", once "--port 6000" is taken, "--foo" has number 0 and "bar" 3, so they
        // are not joined.
        if (next != M_entries.end() && next->index == it->index + 1 && !isOption(next->text)) {
            option += ' ' + next->text;
        }
        options.push_back(option);
    }
    return options;
}

std::vector<std::string> CmdLineParser::strayWords() const
{
    std::vector<std::string> words;
    for (auto it = M_entries.begin(); it != M_entries.end(); ++it) {
        if (isOption(it->text)) {
            continue;
        }
        if (it != M_entries.begin()) {
            const auto previous = std::prev(it);
            // This mirrors the test in unknownOptions(), so a remaining word is listed either with
            // its option or as a stray, never in both.
            if (previous->index + 1 == it->index && isOption(previous->text)) {
                continue;  // the value of an unknown option
            }
        }
        words.push_back(it->text);
    }
    return words;
}

std::string CmdLineParser::nearestOption(const std::string& arg) const
{
    const std::string::size_type dashes = isLongOption(arg) ? 2 : isShortOption(arg) ? 1 : 0;
    // arg should be the option word alone: a value appended to it, as unknownOptions() does, would
    // count towards the distance. The length bound below also keeps the distance table small.
    const std::string name = comparable(arg.substr(dashes));
    // A short option of one letter resembles too many names.
    if (dashes == 0 || name.size() < 2 || name.size() > MAX_SUGGESTED_LENGTH) {
        return std::string();
    }
    // The closer the longer the name: one edit in four letters, two up to
    // nine, three beyond.
    const std::size_t limit = name.size() <= 4 ? 1 : name.size() <= 9 ? 2 : 3;
    std::string best;
    // Starting one above the limit admits only names within it, and the strict comparison keeps
    // the first of equally close ones. "--prot" has limit 1, so a known "port" at distance 1 gives
    // "--port".
    std::size_t best_distance = limit + 1;
    for (const std::string& known : M_known_names) {
        const std::size_t distance = editDistance(name, comparable(known));
        if (distance < best_distance) {
            best = known;
            best_distance = distance;
        }
    }
    return best.empty() ? best : "--" + best;
}

}  // namespace pelk
