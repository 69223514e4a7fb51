/*
 * Binds named options to variables owned elsewhere, converts text into those variables and prints
 * them back. A Registrar call checks the pointer, wraps it in the entity for its type and hands
 * that to ParamMap::add(), which checks the names and enters the entity in the ordered list and
 * the name indexes. Parsers then look an entity up by name and let it convert the text itself. The
 * list and the indexes share the same entities, so add() and remove() have to keep them in step.
 */
#include "pelk/param/param_map.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cassert>
#include <iostream>
#include <sstream>

// Source position of a diagnostic: "param_map:<line>".
#define PELK_PARAM_MAP_POS "param_map:" << __LINE__

namespace pelk {

namespace {

// The match is exact, letter case included: "True" is neither a true word nor a false word and is
// refused by the callers.
bool isTrueWord(const std::string& text)
{
    return text == "true" || text == "on" || text == "1" || text == "yes";
}

bool isFalseWord(const std::string& text)
{
    return text == "false" || text == "off" || text == "0" || text == "no";
}

// Strict whole-text conversion; on failure the conversion's own text is
// reported (when report is set) and the variable is left alone.
template <typename Number>
bool castNumber(const std::string& text, Number* value_ptr, bool report)
{
    try {
        // For an int, "12" converts, while "", "12 ", "3.5" and a number beyond the range of int
        // all throw. The result goes through a local so that a throw comes before the store.
        const Number value = boost::lexical_cast<Number>(text);
        *value_ptr = value;
        return true;
    } catch (const boost::bad_lexical_cast& e) {
        if (report) {
            std::cerr << e.what() << "  [" << text << "]" << std::endl;
        }
    }
    return false;
}

// These overloads are picked by the type of the bound pointer, which lets ParamGeneric use one
// body for all its value types.
bool convertValue(const std::string& text, int* value_ptr, bool report)
{
    return castNumber(text, value_ptr, report);
}

bool convertValue(const std::string& text, double* value_ptr, bool report)
{
    return castNumber(text, value_ptr, report);
}

// Text is stored as given, blanks included.
bool convertValue(const std::string& text, std::string* value_ptr, bool /*report*/)
{
    *value_ptr = text;
    return true;
}

// The pointer only selects the overload; it is not read.
const char* kindOf(const int*) { return "an integer"; }

const char* kindOf(const double*) { return "a number"; }

const char* kindOf(const std::string*) { return "text"; }

// Long names as people write them: '-' and '_' alike.
std::string optionKey(const std::string& name)
{
    std::string key = name;
    // Storing, finding and removing must all go through this key. "log-dir" and "log_dir" both
    // give "log_dir".
    std::replace(key.begin(), key.end(), '-', '_');
    return key;
}

std::ostream& printTyped(std::ostream& os, int value) { return os << value; }

// Uses the stream's own precision. With the standard setting of six digits, 0.1234567 is printed
// as 0.123457, so the printed text may not restore the exact value.
std::ostream& printTyped(std::ostream& os, double value) { return os << value; }

// Quoted, without escaping.
std::ostream& printTyped(std::ostream& os, const std::string& value) { return os << '"' << value << '"'; }

}  // namespace

//
// ParamEntity
//

ParamEntity::ParamEntity(const std::string& long_name, const std::string& short_name, const char* description)
    : M_long_name(long_name), M_short_name(short_name), M_description(description ? description : "")
{
}

ParamEntity::~ParamEntity() = default;

std::ostream& ParamEntity::printUsage(std::ostream& os) const
{
    os << "--" << M_long_name;
    if (!M_short_name.empty()) {
        os << " [ -" << M_short_name << " ]";
    }
    // A yes/no option is not a switch, so it shows " <Value>" even though it may be written
    // without one.
    if (!isSwitch()) {
        os << " <Value>";
    }
    return os;
}

//
// ParamGeneric: int, double, std::string
//

template <typename ValueType>
ParamGeneric<ValueType>::ParamGeneric(const std::string& long_name, const std::string& short_name,
                                      ValueType* value_ptr, const char* description)
    : ParamEntity(long_name, short_name, description), M_value_ptr(value_ptr)
{
}

template <typename ValueType>
bool ParamGeneric<ValueType>::parseValue(const std::string& text)
{
    return convertValue(text, M_value_ptr, true);
}

template <typename ValueType>
bool ParamGeneric<ValueType>::parseValueQuietly(const std::string& text)
{
    return convertValue(text, M_value_ptr, false);
}

template <typename ValueType>
const char* ParamGeneric<ValueType>::valueKind() const
{
    return kindOf(M_value_ptr);
}

template <typename ValueType>
std::ostream& ParamGeneric<ValueType>::printValue(std::ostream& os) const
{
    return printTyped(os, *M_value_ptr);
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here. A further type needs its own line here and its own overloads of
// convertValue, kindOf and printTyped.
template class ParamGeneric<int>;
template class ParamGeneric<double>;
template class ParamGeneric<std::string>;

//
// ParamGeneric<bool>
//

ParamGeneric<bool>::ParamGeneric(const std::string& long_name, const std::string& short_name, bool* value_ptr,
                                 const char* description, bool negate)
    : ParamEntity(long_name, short_name, description), M_negate(negate), M_value_ptr(value_ptr)
{
}

bool ParamGeneric<bool>::parseValue(const std::string& text)
{
    // An empty text is refused without a message, unlike any other refused word. A ParamSwitch, in
    // contrast, accepts it as yes.
    if (text.empty()) {
        return false;
    }
    if (!parseValueQuietly(text)) {
        std::cerr << PELK_PARAM_MAP_POS << " ***ERROR*** Unexpected value string: type bool. [" << text << "]"
                  << std::endl;
        return false;
    }
    return true;
}

// The word is settled into a local first, so an unknown word returns before the variable is
// touched. With M_negate set, "yes" stores false and "no" stores true.
bool ParamGeneric<bool>::parseValueQuietly(const std::string& text)
{
    bool value = false;
    if (isTrueWord(text)) {
        value = true;
    } else if (isFalseWord(text)) {
        value = false;
    } else {
        return false;
    }
    *M_value_ptr = M_negate ? !value : value;
    return true;
}

std::ostream& ParamGeneric<bool>::printValue(std::ostream& os) const
{
    // Undoes the inversion made when parsing, so the user sees the option's meaning and not the
    // raw flag: a negated option whose variable is false prints "true".
    const bool value = M_negate ? !*M_value_ptr : *M_value_ptr;
    return os << (value ? "true" : "false");
}

//
// ParamSwitch
//

ParamSwitch::ParamSwitch(const std::string& long_name, const std::string& short_name, bool* value_ptr,
                         const char* description, bool negate)
    : ParamEntity(long_name, short_name, description), M_negate(negate), M_value_ptr(value_ptr)
{
}

// Only an unknown word is reported here, because parseValueQuietly() accepts the empty text.
bool ParamSwitch::parseValue(const std::string& text)
{
    if (!parseValueQuietly(text)) {
        std::cerr << PELK_PARAM_MAP_POS << " ***ERROR*** Unexpected value string: type switch. [" << text << "]"
                  << std::endl;
        return false;
    }
    return true;
}

bool ParamSwitch::parseValueQuietly(const std::string& text)
{
    bool value = false;
    // A switch is given by its name alone, so no text means yes. An explicit word still works,
    // which lets a configuration file turn the switch off with "name off".
    if (text.empty() || isTrueWord(text)) {
        value = true;
    } else if (isFalseWord(text)) {
        value = false;
    } else {
        return false;
    }
    *M_value_ptr = M_negate ? !value : value;
    return true;
}

std::ostream& ParamSwitch::printValue(std::ostream& os) const
{
    const bool value = M_negate ? !*M_value_ptr : *M_value_ptr;
    // Both words are among those parseValueQuietly() accepts, so printed output can be read back,
    // negated or not.
    return os << (value ? "on" : "off");
}

//
// BoolSwitch
//

BoolSwitch::BoolSwitch(bool* ptr) : M_ptr(ptr)
{
    // The assertion disappears when NDEBUG is defined; the Registrar's own null check then still
    // keeps such a switch out of the map.
    assert(ptr != nullptr);
}

//
// ParamMap::Registrar
//

namespace {

// True means the pointer is null and the option must not be registered. The callers rely on this
// to uphold the entities' rule that their pointer is never null.
bool reportNull(const void* ptr, const std::string& long_name)
{
    if (ptr) {
        return false;
    }
    std::cerr << "***ERROR*** detected null pointer for the option " << long_name << std::endl;
    return true;
}

}  // namespace

// The pointer's type selects the overload and with it the entity. The Registrar is returned even
// after a refusal, so one bad option does not cut off the rest of the chain.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name, const std::string& short_name,
                                                     int* value, const char* description)
{
    if (!reportNull(value, long_name)) {
        M_param_map.add(std::make_shared<ParamGeneric<int>>(long_name, short_name, value, description));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name, const std::string& short_name,
                                                     double* value, const char* description)
{
    if (!reportNull(value, long_name)) {
        M_param_map.add(std::make_shared<ParamGeneric<double>>(long_name, short_name, value, description));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name, const std::string& short_name,
                                                     std::string* value, const char* description)
{
    if (!reportNull(value, long_name)) {
        M_param_map.add(std::make_shared<ParamGeneric<std::string>>(long_name, short_name, value, description));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name, const std::string& short_name,
                                                     bool* value, const char* description)
{
    if (!reportNull(value, long_name)) {
        M_param_map.add(std::make_shared<ParamGeneric<bool>>(long_name, short_name, value, description, false));
    }
    return *this;
}

// The wrapper exists to select this overload: a plain bool* could not say that the stored flag is
// the opposite of the option.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name, const std::string& short_name,
                                                     NegateBool value, const char* description)
{
    if (!reportNull(value.ptr(), long_name)) {
        M_param_map.add(
            std::make_shared<ParamGeneric<bool>>(long_name, short_name, value.ptr(), description, true));
    }
    return *this;
}

// Builds a ParamSwitch and not a ParamGeneric<bool>, which is what makes the option take no value
// on the command line.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name, const std::string& short_name,
                                                     BoolSwitch value, const char* description)
{
    if (!reportNull(value.ptr(), long_name)) {
        M_param_map.add(std::make_shared<ParamSwitch>(long_name, short_name, value.ptr(), description, false));
    }
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name, const std::string& short_name,
                                                     NegateSwitch value, const char* description)
{
    if (!reportNull(value.ptr(), long_name)) {
        M_param_map.add(std::make_shared<ParamSwitch>(long_name, short_name, value.ptr(), description, true));
    }
    return *this;
}

//
// ParamMap
//

ParamMap::ParamMap(const std::string& group_name) : M_registrar(*this), M_group_name(group_name) {}

ParamMap::~ParamMap() = default;

// Every check comes before the first insertion, so a refused parameter leaves the list and all
// indexes as they were. A refusal is only printed: the return value is the map either way, and a
// caller who needs to know must look the name up.
ParamMap& ParamMap::add(ParamPtr param)
{
    if (!param) {
        std::cerr << PELK_PARAM_MAP_POS << " ***ERROR*** ParamMap::add(). "
                  << "detected null ParamPtr." << std::endl;
        return *this;
    }

    const std::string& long_name = param->longName();
    const std::string& short_name = param->shortName();

    if (long_name.empty()) {
        std::cerr << PELK_PARAM_MAP_POS << " ***ERROR*** ParamMap::add(). "
                  << "Empty parameter name! parameter was not registered." << std::endl;
        return *this;
    }

    // '=' separates a name from its value in "--name=value", so a name containing it could not be
    // matched after the split.
    if (long_name.find('=') != std::string::npos || short_name.find('=') != std::string::npos) {
        std::cerr << " ***ERROR*** "
                  << " the option name [" << long_name << "] or [" << short_name
                  << "] contains an illegal character '='." << std::endl;
        return *this;
    }

    if (long_name == "-" || short_name == "-") {
        std::cerr << " ***ERROR*** "
                  << " '-' cannot be used as the option name." << std::endl;
        return *this;
    }

    // The second test catches names that the first lets through: once "log_dir" is registered,
    // "log-dir" is refused because both share one key. An empty short name means there is none, so
    // any number of options may have it. Short names are compared only with short names, exactly
    // as written.
    if (M_long_name_map.count(long_name) != 0 || M_option_name_map.count(optionKey(long_name)) != 0
        || (!short_name.empty() && M_short_name_map.count(short_name) != 0)) {
        std::cerr << " ***ERROR*** "
                  << " the option name [" << long_name << "] or [" << short_name << "] has already been registered."
                  << std::endl;
        return *this;
    }

    M_parameters.push_back(param);
    M_long_name_map[long_name] = param;
    M_option_name_map[optionKey(long_name)] = param;
    // Leaving empty short names out of the index also means that looking up "" finds nothing.
    if (!short_name.empty()) {
        M_short_name_map[short_name] = param;
    }
    return *this;
}

// Takes the exact registered spelling; a name that is not registered, or that differs in '-' and
// '_', changes nothing.
void ParamMap::remove(const std::string& long_name)
{
    const auto it = M_long_name_map.find(long_name);
    if (it == M_long_name_map.end()) {
        return;
    }
    // This copy keeps the entity alive through the erasures below. Its short name is still read
    // afterwards, and long_name may itself be a reference to the name inside the entity.
    const ParamPtr param = it->second;

    M_parameters.erase(std::remove_if(M_parameters.begin(), M_parameters.end(),
                                      [&](const ParamPtr& p) { return p->longName() == long_name; }),
                       M_parameters.end());
    M_long_name_map.erase(it);
    M_option_name_map.erase(optionKey(long_name));

    if (!param->shortName().empty()) {
        const auto sit = M_short_name_map.find(param->shortName());
        // The short name is dropped only if it leads to this very entity.
        if (sit != M_short_name_map.end() && sit->second == param) {
            M_short_name_map.erase(sit);
        }
    }
}

// Here '-' and '_' differ, unlike in findByOptionName(): "log-dir" does not find an option
// registered as "log_dir".
ParamPtr ParamMap::findByLongName(const std::string& long_name) const
{
    const auto it = M_long_name_map.find(long_name);
    return it == M_long_name_map.end() ? ParamPtr() : it->second;
}

ParamPtr ParamMap::findByOptionName(const std::string& name) const
{
    const auto it = M_option_name_map.find(optionKey(name));
    return it == M_option_name_map.end() ? ParamPtr() : it->second;
}

ParamPtr ParamMap::findByShortName(const std::string& short_name) const
{
    const auto it = M_short_name_map.find(short_name);
    return it == M_short_name_map.end() ? ParamPtr() : it->second;
}

// Works in two passes, since the description column depends on the longest entry: the first
// renders all entries and measures them, the second prints them with their descriptions wrapped.
std::ostream& ParamMap::printHelp(std::ostream& os, bool with_default) const
{
    // Help lines are wrapped before this column.
    constexpr std::size_t kMaxColumn = 80;
    // Entries shorter than this still get the same description column.
    constexpr std::size_t kMinEntryWidth = 22;
    // A gap this wide moves the description to the next line.
    constexpr std::size_t kMaxGap = 75;

    os << '\n';
    if (!M_group_name.empty()) {
        os << ' ' << M_group_name << ":\n";
    }

    std::vector<std::string> entries;
    entries.reserve(M_parameters.size());
    std::size_t width = kMinEntryWidth;
    for (const ParamPtr& param : M_parameters) {
        std::ostringstream entry;
        entry << "  ";
        param->printUsage(entry);
        // The value shown is what the variable holds at the time of the call, so it is the default
        // only as long as nothing has been parsed into it.
        if (with_default) {
            entry << " (=";
            param->printValue(entry);
            entry << ")";
        }
        entries.push_back(entry.str());
        width = std::max(width, entries.back().size());
    }
    // Keeps at least one blank after the longest entry, and keeps the unsigned subtraction for the
    // gap from wrapping around. If the longest entry has 30 characters, width is 31 and an entry
    // of 10 gets a gap of 21.
    width += 1;

    for (std::size_t i = 0; i < M_parameters.size(); ++i) {
        const std::string& entry = entries[i];
        os << entry;
        const std::string& description = M_parameters[i]->description();
        if (description.empty()) {
            os << '\n';
            continue;
        }

        const std::size_t gap = width - entry.size();
        os << std::string(gap, ' ');
        if (gap >= kMaxGap) {
            os << '\n';
        }

        // Splitting into words folds runs of blanks and line breaks in a description into single
        // blanks.
        std::istringstream words(description);
        std::string word;
        std::size_t column = width;
        while (words >> word) {
            // The first test keeps the first word of a line in place however long it is; without
            // it an overlong word would leave an empty line before it. With width 23 and column
            // 75, a word of 5 reaches 80 and stays, while a word of 6 moves to the next line and
            // column becomes 30.
            if (column > width && column + word.size() > kMaxColumn) {
                os << '\n' << std::string(width, ' ') << word << ' ';
                column = width + word.size() + 1;
            } else {
                os << word << ' ';
                column += word.size() + 1;
            }
        }
        os << '\n';
    }
    os.flush();
    return os;
}

// Follows registration order, not the alphabetical order of the indexes. Negated options show
// their meaning and text appears in quotes, as printValue() writes them.
std::ostream& ParamMap::printValues(std::ostream& os) const
{
    for (const ParamPtr& param : M_parameters) {
        os << param->longName() << '\t';
        param->printValue(os);
        os << '\n';
    }
    os.flush();
    return os;
}

}  // namespace pelk
