/*
 * Fixes the behaviour of the parameter map: registration under a long and a short name, lookup,
 * conversion of text into the bound variable, and the printing of values and help. Most tests bind
 * a small map to local variables, so the effect of a conversion is read from the variable itself.
 * The map works through the addresses it is given, so a variable has to live as long as the map
 * uses it. Messages on standard error are compared word for word, with source line numbers masked
 * where a message has one.
 */
#include "pelk/param/param_map.h"

#include "support/output_capture.h"

#include "support/source_position.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

using pelk::BoolSwitch;
using pelk::NegateBool;
using pelk::NegateSwitch;
using pelk::ParamMap;
using pelk::ParamPtr;
using pelk_test::OutputCapture;

namespace {

using pelk_test::withoutLineNumbers;

// Number conversions print this text, then two blanks and the refused input in brackets.
const char* const kLexicalCastError = "bad lexical cast: source type value could not be interpreted as target";


// With defaults, each entry also shows the current value of its variable as "(=value)", which
// widens the description column.
std::string help(const ParamMap& map, bool with_default = true)
{
    std::ostringstream os;
    map.printHelp(os, with_default);
    return os.str();
}

// A map holding one int registered as ("port", "p"), to register against.
struct Registered {
    int port = 6000;
    int other = 0;
    ParamMap map{"test"};
    // The map keeps the address of this object's own port, so a copy of the struct would still
    // write to the original.
    Registered() { map.add()("port", "p", &port, "server port"); }
};

}  // namespace

TEST(ParamMapTest, RefusedRegistrationsReportAndLeaveTheMapUnchanged)
{
    struct Case {
        const char* long_name;
        const char* short_name;
        std::string expected_err;
    };
    // The last rows show the order: an empty long name is reported first, then an '=' in either
    // name, then a lone "-", and a name already taken comes last. So ("port", "-") complains about
    // the dash although "port" is a duplicate as well.
    const Case cases[] = {
        {"port", "", " ***ERROR***  the option name [port] or [] has already been registered.\n"},
        {"other", "p", " ***ERROR***  the option name [other] or [p] has already been registered.\n"},
        {"a=b", "", " ***ERROR***  the option name [a=b] or [] contains an illegal character '='.\n"},
        {"ab", "x=", " ***ERROR***  the option name [ab] or [x=] contains an illegal character '='.\n"},
        {"-", "", " ***ERROR***  '-' cannot be used as the option name.\n"},
        {"ab", "-", " ***ERROR***  '-' cannot be used as the option name.\n"},
        {"", "", "param_map:N ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not registered.\n"},
        // The checks run in a fixed order; the first failing one is reported.
        {"", "x=", "param_map:N ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not registered.\n"},
        {"-", "a=", " ***ERROR***  the option name [-] or [a=] contains an illegal character '='.\n"},
        {"port", "-", " ***ERROR***  '-' cannot be used as the option name.\n"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh map, so a registration that slipped through could not affect the
        // next one.
        Registered r;
        OutputCapture capture;
        r.map.add()(c.long_name, c.short_name, &r.other, "refused");
        EXPECT_EQ(withoutLineNumbers(capture.err()), c.expected_err) << c.long_name << " / " << c.short_name;
        EXPECT_EQ(capture.out(), "");
        ASSERT_EQ(r.map.parameters().size(), 1u) << c.long_name << " / " << c.short_name;
        EXPECT_EQ(r.map.longNameMap().size(), 1u);
        EXPECT_EQ(r.map.shortNameMap().size(), 1u);
        // The first registration still writes the first variable.
        ASSERT_TRUE(r.map.findByLongName("port"));
        // Both indexes lead to the same parameter object, not to two objects with the same target.
        EXPECT_EQ(r.map.findByShortName("p"), r.map.findByLongName("port"));
        EXPECT_TRUE(r.map.findByLongName("port")->parseValue("42"));
        EXPECT_EQ(r.port, 42);
        // Had the refused registration replaced the first one, the 42 would have landed here.
        EXPECT_EQ(r.other, 0);
    }
}

TEST(ParamMapTest, NullTargetsAreReportedAndNothingIsCreated)
{
    ParamMap map("test");
    OutputCapture capture;
    // The casts pick the overload, as a bare nullptr does not say which type is meant. The chain
    // goes on after each refusal, so one statement yields a message for each of the six options.
    map.add()("n_int", "", static_cast<int*>(nullptr))("n_double", "", static_cast<double*>(nullptr))(
        "n_string", "", static_cast<std::string*>(nullptr))("n_bool", "", static_cast<bool*>(nullptr))(
        "n_negbool", "", NegateBool(nullptr))("n_negswitch", "", NegateSwitch(nullptr));
    // A finished parameter can be added directly, past the form that takes names and a target, so
    // this path needs a null check of its own.
    map.add(ParamPtr());
    EXPECT_EQ(withoutLineNumbers(capture.err()),
              "***ERROR*** detected null pointer for the option n_int\n"
              "***ERROR*** detected null pointer for the option n_double\n"
              "***ERROR*** detected null pointer for the option n_string\n"
              "***ERROR*** detected null pointer for the option n_bool\n"
              "***ERROR*** detected null pointer for the option n_negbool\n"
              "***ERROR*** detected null pointer for the option n_negswitch\n"
              "param_map:N ***ERROR*** ParamMap::add(). detected null ParamPtr.\n");
    EXPECT_TRUE(map.parameters().empty());
    EXPECT_TRUE(map.longNameMap().empty());
}

TEST(ParamMapTest, NullBoolSwitchIsAProgrammingError)
{
#ifdef NDEBUG
    // Without assertions the registrar still refuses the null target.
    ParamMap map("test");
    OutputCapture capture;
    map.add()("flag", "", BoolSwitch(nullptr));
    EXPECT_EQ(capture.err(), "***ERROR*** detected null pointer for the option flag\n");
    EXPECT_TRUE(map.parameters().empty());
#else
    // The statement runs in a child process, so the failing assertion in the BoolSwitch
    // constructor does not end the test program. The empty pattern accepts whatever the assertion
    // prints.
    EXPECT_DEATH(BoolSwitch(nullptr), "");
#endif
}

TEST(ParamMapTest, IndexesFollowRegistrationAndRemoval)
{
    int a = 0, b = 0, c = 0;
    ParamMap map("test");
    // The names are deliberately out of alphabetical order, so that the order of registration and
    // the sorted order can be told apart below.
    map.add()("zeta", "", &a)("alpha", "", &b)("mid", "m", &c);

    // Empty short names coexist and are not indexed.
    ASSERT_EQ(map.parameters().size(), 3u);
    // Only "m" is indexed. If empty short names were stored, "zeta" and "alpha" would collide.
    EXPECT_EQ(map.shortNameMap().size(), 1u);
    EXPECT_FALSE(map.findByShortName(""));
    EXPECT_EQ(map.parameters()[0]->longName(), "zeta");
    // The index is sorted by name, while parameters() keeps the order of registration; printing
    // follows the latter.
    EXPECT_EQ(map.longNameMap().begin()->first, "alpha");
    // Lookups are exact.
    EXPECT_FALSE(map.findByLongName("Mid"));
    EXPECT_FALSE(map.findByLongName("mi"));
    EXPECT_FALSE(map.findByShortName("mid"));

    // Removing a name that is not registered does nothing.
    map.remove("unknown");
    EXPECT_EQ(map.parameters().size(), 3u);

    map.remove("mid");
    EXPECT_EQ(map.parameters().size(), 2u);
    EXPECT_FALSE(map.findByLongName("mid"));
    // Removal goes by the long name and takes the short one along; a stale entry would keep "m"
    // occupied.
    EXPECT_FALSE(map.findByShortName("m"));
    EXPECT_TRUE(map.shortNameMap().empty());

    // Both names are free again.
    OutputCapture capture;
    map.add()("mid", "m", &a);
    EXPECT_EQ(capture.err(), "");
    ASSERT_TRUE(map.findByShortName("m"));
    EXPECT_TRUE(map.findByShortName("m")->parseValue("5"));
    // The name "mid" now belongs to another variable. The 5 goes to a, and c, its former target,
    // stays 0.
    EXPECT_EQ(a, 5);
    EXPECT_EQ(c, 0);
    // A name registered again goes to the end of the list, not back to its old place.
    EXPECT_EQ(map.parameters().back()->longName(), "mid");
}

TEST(ParamMapTest, RegistrationFormSelectsTheKind)
{
    int i = -3;
    double d = 3.14159265;
    std::string s = "a b";
    bool b = true;
    bool nb = true;
    bool sw = false;
    bool nsw = false;
    ParamMap map("test");
    // The type of the target selects the kind: plain pointers make options with a value, the
    // Switch wrappers make switches without one, and the Negate wrappers invert what is stored.
    map.add()("i", "", &i)("d", "dd", &d)("s", "", &s)("b", "", &b)("nb", "", NegateBool(&nb))(
        "sw", "w", BoolSwitch(&sw))("nsw", "", NegateSwitch(&nsw));

    struct Case {
        const char* name;
        bool is_switch;
        const char* usage;
        const char* value;
    };
    // What is printed is the meaning of the option, not the raw variable: nb is true and shows
    // "false", nsw is false and shows "on". Doubles get the six significant digits of a default
    // stream, and strings are put in quotes.
    const Case cases[] = {
        {"i", false, "--i <Value>", "-3"},
        {"d", false, "--d [ -dd ] <Value>", "3.14159"},
        {"s", false, "--s <Value>", "\"a b\""},
        {"b", false, "--b <Value>", "true"},
        {"nb", false, "--nb <Value>", "false"},
        {"sw", true, "--sw [ -w ]", "off"},
        {"nsw", true, "--nsw", "on"},
    };
    ASSERT_EQ(map.parameters().size(), 7u);
    for (const Case& c : cases) {
        const ParamPtr p = map.findByLongName(c.name);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->isSwitch(), c.is_switch) << c.name;
        std::ostringstream usage, value;
        p->printUsage(usage);
        p->printValue(value);
        EXPECT_EQ(usage.str(), c.usage);
        EXPECT_EQ(value.str(), c.value) << c.name;
    }

    std::ostringstream values;
    map.printValues(values);
    // One line per parameter, name and value divided by a tab, in the order of registration.
    EXPECT_EQ(values.str(), "i\t-3\nd\t3.14159\ns\t\"a b\"\nb\ttrue\nnb\tfalse\nsw\toff\nnsw\ton\n");
}

TEST(ParamMapTest, NumbersAreConvertedStrictly)
{
    struct Case {
        const char* text;
        bool ok;
        int int_value;  // stored on success
    };
    // The whole text has to be a decimal number: blanks at either end, trailing letters and
    // hexadecimal are refused. 99999999999 is well formed but larger than an int of 32 bits can
    // hold (2147483647), and it is refused rather than cut down.
    const Case int_cases[] = {
        {"12", true, 12},  {"-3", true, -3},   {"+4", true, 4},      {"0", true, 0},
        {" 12", false, 0}, {"12 ", false, 0},  {"1.5", false, 0},    {"", false, 0},
        {"12abc", false, 0}, {"0x10", false, 0}, {"99999999999", false, 0},
    };
    for (const Case& c : int_cases) {
        // 7 is not among the accepted values, so it shows that a refused text left the variable
        // alone instead of setting it to 0.
        int value = 7;
        ParamMap map("test");
        map.add()("v", "", &value);
        OutputCapture capture;
        EXPECT_EQ(map.findByLongName("v")->parseValue(c.text), c.ok) << "[" << c.text << "]";
        EXPECT_EQ(value, c.ok ? c.int_value : 7) << "[" << c.text << "]";
        EXPECT_EQ(capture.err(), c.ok ? "" : std::string(kLexicalCastError) + "  [" + c.text + "]\n");
    }

    struct DoubleCase {
        const char* text;
        bool ok;
        double value;
    };
    // The same rules apply as for integers, but a fraction and an exponent are allowed. "1,5" is
    // refused as a whole; it does not become 1.
    const DoubleCase double_cases[] = {
        {"12", true, 12.0},   {"1.5", true, 1.5},    {"-0.25", true, -0.25}, {"1.5e3", true, 1500.0},
        {"0x10", false, 0.0}, {" 1.5", false, 0.0},  {"1.5 ", false, 0.0},   {"", false, 0.0},
        {"1,5", false, 0.0},
    };
    for (const DoubleCase& c : double_cases) {
        double value = 7.0;
        ParamMap map("test");
        map.add()("v", "", &value);
        OutputCapture capture;
        EXPECT_EQ(map.findByLongName("v")->parseValue(c.text), c.ok) << "[" << c.text << "]";
        EXPECT_EQ(value, c.ok ? c.value : 7.0) << "[" << c.text << "]";
        EXPECT_EQ(capture.err(), c.ok ? "" : std::string(kLexicalCastError) + "  [" + c.text + "]\n");
    }
}

TEST(ParamMapTest, StringsAreStoredUnchanged)
{
    std::string value = "old";
    ParamMap map("test");
    map.add()("s", "", &value);
    const ParamPtr p = map.findByLongName("s");
    EXPECT_TRUE(p->parseValue("  two words\t"));
    // Blanks and tabs at the ends belong to the value; a caller that wants them gone has to trim
    // before parsing.
    EXPECT_EQ(value, "  two words\t");
    // An empty text is a valid string and replaces the old value, whereas the number types refuse
    // it.
    EXPECT_TRUE(p->parseValue(""));
    EXPECT_EQ(value, "");
}

TEST(ParamMapTest, BoolWordsAndNegation)
{
    struct Case {
        const char* text;
        bool ok;
        bool value;  // meaning of the text, on success
        bool reported;
    };
    // Only these lower case words are known. The empty text is refused too, but without a message,
    // which is why the table keeps "ok" and "reported" apart.
    const Case cases[] = {
        {"true", true, true, false},   {"on", true, true, false},     {"1", true, true, false},
        {"yes", true, true, false},    {"false", true, false, false}, {"off", true, false, false},
        {"0", true, false, false},     {"no", true, false, false},    {"", false, false, false},
        {"Yes", false, false, true},   {"TRUE", false, false, true},  {" true", false, false, true},
        {"2", false, false, true},
    };
    for (const bool negate : {false, true}) {
        // Each word is tried from both starting values. With only one, a word that changes nothing
        // could not be told from one that stores what was there already.
        for (const bool initial : {false, true}) {
            for (const Case& c : cases) {
                bool value = initial;
                ParamMap map("test");
                if (negate) {
                    map.add()("b", "", NegateBool(&value));
                } else {
                    map.add()("b", "", &value);
                }
                OutputCapture capture;
                EXPECT_EQ(map.findByLongName("b")->parseValue(c.text), c.ok) << "[" << c.text << "]";
                // Negation applies to what is stored: "on" through NegateBool writes false. A
                // refused word leaves the starting value, negated or not.
                const bool expected = c.ok ? (negate ? !c.value : c.value) : initial;
                EXPECT_EQ(value, expected) << "[" << c.text << "] negate=" << negate << " initial=" << initial;
                EXPECT_EQ(withoutLineNumbers(capture.err()),
                          c.reported ? "param_map:N ***ERROR*** Unexpected value string: type bool. ["
                                           + std::string(c.text) + "]\n"
                                     : "")
                    << "[" << c.text << "]";
            }
        }
    }
}

TEST(ParamMapTest, SwitchWordsAndNegation)
{
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // Unlike the yes/no option, a switch accepts the empty text and reads it as "on", since on the
    // command line it stands alone. All other unknown words are reported.
    const Case cases[] = {
        {"", true, true},     {"true", true, true},   {"on", true, true},    {"yes", true, true},
        {"1", true, true},    {"off", true, false},   {"false", true, false}, {"no", true, false},
        {"0", true, false},   {"On", false, false},   {"maybe", false, false},
    };
    for (const bool negate : {false, true}) {
        for (const bool initial : {false, true}) {
            for (const Case& c : cases) {
                bool value = initial;
                ParamMap map("test");
                if (negate) {
                    map.add()("s", "", NegateSwitch(&value));
                } else {
                    map.add()("s", "", BoolSwitch(&value));
                }
                OutputCapture capture;
                EXPECT_EQ(map.findByLongName("s")->parseValue(c.text), c.ok) << "[" << c.text << "]";
                // An empty text given to a NegateSwitch thus stores false: the switch is on and
                // its variable is off.
                const bool expected = c.ok ? (negate ? !c.value : c.value) : initial;
                EXPECT_EQ(value, expected) << "[" << c.text << "] negate=" << negate << " initial=" << initial;
                EXPECT_EQ(withoutLineNumbers(capture.err()),
                          c.ok ? ""
                               : "param_map:N ***ERROR*** Unexpected value string: type switch. ["
                                     + std::string(c.text) + "]\n");
            }
        }
    }
}

TEST(ParamMapTest, HelpOfTheSystemOptions)
{
    bool help_flag = false;
    std::string config_path;
    ParamMap map("System options");
    map.add()("help", "", BoolSwitch(&help_flag), "print help message.")("coach-config", "", &config_path,
                                                                         "specifies coach config file.");

    // The longest entry sets the column: "  --coach-config <Value> (=\"\")" is 30 characters, so
    // descriptions start at 31. Each word of a description is followed by a blank, hence the one
    // before every line end.
    EXPECT_EQ(help(map),
              "\n"
              " System options:\n"
              "  --help (=off)                print help message. \n"
              "  --coach-config <Value> (=\"\") specifies coach config file. \n");

    // Without defaults the entries shrink and the column with them.
    EXPECT_EQ(help(map, false),
              "\n"
              " System options:\n"
              "  --help                 print help message. \n"
              "  --coach-config <Value> specifies coach config file. \n");
}

TEST(ParamMapTest, HelpColumnAndUntitledGroup)
{
    int a = 1;
    int b = 2;
    ParamMap map("");
    // Short entries still get a description column of at least 23.
    map.add()("a", "", &a, "first")("b", "", &b);
    // An empty title drops the title line but not the blank line above it. The second entry has no
    // description and is not padded, so its line ends right behind the default.
    EXPECT_EQ(help(map),
              "\n"
              "  --a <Value> (=1)     first \n"
              "  --b <Value> (=2)\n");
}

TEST(ParamMapTest, HelpWrapsLongDescriptions)
{
    int value = 0;
    ParamMap map("wrap");
    // "  --x <Value> (=0)" is 18 characters, so descriptions start at column 23.
    const std::string w10 = "abcdefghij";
    const std::string w70(70, 'y');
    // The double blank, the tab and the line feed separate words just as a single blank does and
    // leave no trace in the output. Each short word takes 11 columns with its blank: 23 + 5 * 11 =
    // 78.
    const std::string description =
        w10 + " " + w10 + "  " + w10 + "\t" + w10 + "\n" + w10 + " " + w10 + " " + w70 + " z";
    map.add()("x", "", &value, description.c_str());

    const std::string indent(23, ' ');
    // Five words reach column 78; the sixth would pass 80. A word wider than the
    // line is written where it falls.
    EXPECT_EQ(help(map),
              "\n wrap:\n"
              "  --x <Value> (=0)     " + w10 + " " + w10 + " " + w10 + " " + w10 + " " + w10 + " \n" + indent
                  + w10 + " \n" + indent + w70 + " \n" + indent + "z \n");

    // The first word of a description is never moved, however long.
    ParamMap single("");
    const std::string first_long = w70 + " " + w10;
    single.add()("x", "", &value, first_long.c_str());
    // The long word would end at column 93 here too, but a break before it would only leave an
    // empty line behind the entry.
    EXPECT_EQ(help(single), "\n  --x <Value> (=0)     " + w70 + " \n" + indent + w10 + " \n");
}

TEST(ParamMapTest, HelpBreaksAfterAVeryWideGap)
{
    // A long name of n characters makes an entry of n + 12 and a column of
    // n + 13, so "  --b <Value>" (13 long) is followed by a gap of n blanks.
    for (const std::size_t n : {74u, 75u}) {
        int a = 0;
        int b = 0;
        ParamMap map("");
        const std::string long_name(n, 'n');
        map.add()(long_name, "", &a)("b", "", &b, "text here");
        // The limit lies between the two sizes: a gap of 74 blanks is followed directly by the
        // text, while one of 75 is followed by a line break.
        const std::string gap_end = n >= 75 ? "\n" : "";
        // "text" is the first word and stays where the gap ends. The column itself, 87 or 88, is
        // already past the line width, so "here" goes to a line of its own.
        const std::string expected = "\n  --" + long_name + " <Value>\n" + "  --b <Value>" + std::string(n, ' ')
                                     + gap_end + "text \n" + std::string(n + 13, ' ') + "here \n";
        EXPECT_EQ(help(map, false), expected) << "gap " << n;
    }
}

TEST(ParamMapTest, OptionNamesTakeADashForAnUnderscoreAndBack)
{
    int log_dir = 0;
    int config = 0;
    ParamMap map("test");
    // One name is registered with an underscore and one with a dash, so the exchange is tested in
    // both directions.
    map.add()("log_dir", "", &log_dir)("coach-config", "", &config);
    const struct {
        const char* name;
        const int* target;  // null: no parameter
    } cases[] = {
        {"log_dir", &log_dir},  {"log-dir", &log_dir},  {"coach-config", &config}, {"coach_config", &config},
        {"log__dir", nullptr},  {"Log_dir", nullptr},   {"logdir", nullptr},       {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParamPtr found = map.findByOptionName(c.name);
        if (!c.target) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        // Both are cleared before each parse. If the sum is 5 afterwards, just one of them was
        // written.
        log_dir = config = 0;
        EXPECT_TRUE(found->parseValue("5"));
        EXPECT_EQ(*c.target, 5);
        EXPECT_EQ(log_dir + config, 5) << "the other one is untouched";
    }
    // The exact lookup (server messages) stays exact.
    EXPECT_FALSE(map.findByLongName("log-dir"));

    // Two names one spelling apart would make the lookup ambiguous.
    int other = 0;
    {
        OutputCapture capture;
        // Registration compares names with dash and underscore taken as equal, so "log-dir"
        // clashes with "log_dir" although an exact comparison would let it in.
        map.add()("log-dir", "", &other);
        EXPECT_EQ(capture.err(), " ***ERROR***  the option name [log-dir] or [] has already been registered.\n");
    }
    EXPECT_EQ(map.parameters().size(), 2u);
    map.remove("log_dir");
    EXPECT_FALSE(map.findByOptionName("log-dir"));
    map.add()("log-dir", "", &other);
    // After the removal the dashed spelling becomes the registered one, and the option lookup
    // finds it from the other spelling.
    EXPECT_EQ(map.findByOptionName("log_dir"), map.findByLongName("log-dir"));
}

// The quiet form converts as parseValue does, without a word, and the kind
// names what the parameter takes.
TEST(ParamMapTest, TheQuietFormConvertsAlikeWithoutAWord)
{
    struct Vars {
        int i = 1;
        double d = 1.0;
        std::string s = "x";
        bool b = false;
        bool sw = false;
        ParamMap map{"test"};
        // The map points into this very object, so each Vars has to be built in place and not
        // copied from another.
        Vars() { map.add()("i", "", &i)("d", "", &d)("s", "", &s)("b", "", &b)("sw", "", BoolSwitch(&sw)); }
    };
    const char* const yes_no = "yes or no (true, on, 1 / false, off, 0)";
    // The kind depends on the parameter alone and is the same whether the text was accepted or
    // not. The parsers hand out the same phrases as the "expected" field of a rejection.
    const struct {
        const char* name;
        const char* text;
        bool ok;
        const char* kind;
    } cases[] = {
        {"i", "12", true, "an integer"}, {"i", "12x", false, "an integer"}, {"i", "", false, "an integer"},
        {"d", "1.5", true, "a number"},  {"d", "1,5", false, "a number"},   {"s", "any", true, "text"},
        {"b", "on", true, yes_no},       {"b", "maybe", false, yes_no},     {"b", "", false, yes_no},
        {"sw", "", true, "on or off"},   {"sw", "off", true, "on or off"},  {"sw", "maybe", false, "on or off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " [" + c.text + "]");
        // Two separate sets receive the same text, one through each form, so that their states can
        // be compared afterwards.
        Vars loud;
        Vars quiet;
        {
            // This capture swallows the messages of the loud form and ends with the block, before
            // the one that must stay empty begins.
            OutputCapture capture;
            EXPECT_EQ(loud.map.findByLongName(c.name)->parseValue(c.text), c.ok);
        }
        OutputCapture capture;
        EXPECT_EQ(quiet.map.findByLongName(c.name)->parseValueQuietly(c.text), c.ok);
        EXPECT_EQ(capture.err(), "");
        std::ostringstream loud_values;
        std::ostringstream quiet_values;
        loud.map.printValues(loud_values);
        quiet.map.printValues(quiet_values);
        // Comparing all five printed values covers both outcomes: an accepted text was stored
        // alike, and a refused one left both sets unchanged.
        EXPECT_EQ(quiet_values.str(), loud_values.str());
        EXPECT_STREQ(quiet.map.findByLongName(c.name)->valueKind(), c.kind);
    }
}
