#ifndef PELK_PARAM_PARAM_MAP_H
#define PELK_PARAM_PARAM_MAP_H

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pelk {

// One named parameter bound to a variable that it does not own. The owner of
// the variable keeps it alive at least as long as the map holding the entity.
class ParamEntity {
public:
    ParamEntity(const std::string& long_name, const std::string& short_name, const char* description);
    virtual ~ParamEntity();

    const std::string& longName() const { return M_long_name; }
    const std::string& shortName() const { return M_short_name; }
    const std::string& description() const { return M_description; }

    // A switch takes no value on the command line.
    virtual bool isSwitch() const { return false; }
    // A yes/no option: it takes a value, and written without one it means yes.
    virtual bool isYesNo() const { return false; }
    // Converts text and stores it; false (with one line on std::cerr, if the
    // kind reports) leaves the variable unchanged.
    virtual bool parseValue(const std::string& text) = 0;
    // As parseValue, without a word on any stream: for callers that report
    // a refused value themselves.
    virtual bool parseValueQuietly(const std::string& text) { return parseValue(text); }
    // What the parameter takes, for a report of a refused value: "an
    // integer", "a number", "yes or no", ...
    virtual const char* valueKind() const { return "a valid value"; }
    // "--long [ -short ] <Value>"; switches have no " <Value>".
    virtual std::ostream& printUsage(std::ostream& os) const;
    virtual std::ostream& printValue(std::ostream& os) const = 0;

protected:
    std::string M_long_name;
    std::string M_short_name;
    std::string M_description;
};

using ParamPtr = std::shared_ptr<ParamEntity>;

// A typed parameter: int, double and std::string. The bool form is specialised below.
template <typename ValueType>
class ParamGeneric : public ParamEntity {
public:
    ParamGeneric(const std::string& long_name, const std::string& short_name, ValueType* value_ptr,
                 const char* description);
    bool parseValue(const std::string& text) override;
    bool parseValueQuietly(const std::string& text) override;
    const char* valueKind() const override;
    std::ostream& printValue(std::ostream& os) const override;

private:
    ValueType* M_value_ptr;  // never null
};

template <>
class ParamGeneric<bool> : public ParamEntity {
public:
    ParamGeneric(const std::string& long_name, const std::string& short_name, bool* value_ptr,
                 const char* description, bool negate = false);
    bool isYesNo() const override { return true; }
    bool parseValue(const std::string& text) override;
    bool parseValueQuietly(const std::string& text) override;
    const char* valueKind() const override { return "yes or no (true, on, 1 / false, off, 0)"; }
    std::ostream& printValue(std::ostream& os) const override;

private:
    bool M_negate;
    bool* M_value_ptr;  // never null
};

// A flag given without a value on the command line.
class ParamSwitch : public ParamEntity {
public:
    ParamSwitch(const std::string& long_name, const std::string& short_name, bool* value_ptr,
                const char* description, bool negate = false);
    bool isSwitch() const override { return true; }
    bool parseValue(const std::string& text) override;
    bool parseValueQuietly(const std::string& text) override;
    const char* valueKind() const override { return "on or off"; }
    std::ostream& printValue(std::ostream& os) const override;

private:
    bool M_negate;
    bool* M_value_ptr;  // never null
};

// Selectors of a registration form; each wraps one flag.
class BoolSwitch {
public:
    explicit BoolSwitch(bool* ptr);  // a null pointer is a programming error (asserted)
    bool* ptr() const { return M_ptr; }

private:
    bool* M_ptr;
};

class NegateSwitch {
public:
    explicit NegateSwitch(bool* ptr) : M_ptr(ptr) {}
    bool* ptr() const { return M_ptr; }

private:
    bool* M_ptr;
};

class NegateBool {
public:
    explicit NegateBool(bool* ptr) : M_ptr(ptr) {}
    bool* ptr() const { return M_ptr; }

private:
    bool* M_ptr;
};

// One option group: parameters in registration order, indexed by long and
// short name. Registration refusals are reported on std::cerr and leave the
// map unchanged.
class ParamMap {
public:
    // Chained registration: map.add()("a", "", &a)("b", "b", &b, "help text");
    class Registrar {
    public:
        explicit Registrar(ParamMap& param_map) : M_param_map(param_map) {}

        Registrar& operator()(const std::string& long_name, const std::string& short_name, int* value,
                              const char* description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name, double* value,
                              const char* description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              std::string* value, const char* description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name, bool* value,
                              const char* description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name, NegateBool value,
                              const char* description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name, BoolSwitch value,
                              const char* description = "");
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              NegateSwitch value, const char* description = "");

    private:
        ParamMap& M_param_map;
    };

    explicit ParamMap(const std::string& group_name);
    ~ParamMap();
    ParamMap(const ParamMap&) = delete;
    ParamMap& operator=(const ParamMap&) = delete;

    Registrar& add() { return M_registrar; }
    ParamMap& add(ParamPtr param);
    void remove(const std::string& long_name);

    // Exact lookups; an unknown name gives a null pointer.
    ParamPtr findByLongName(const std::string& long_name) const;
    ParamPtr findByShortName(const std::string& short_name) const;
    // The lookup of a long name as people write options: '-' and '_' are
    // the same character ("--log-dir" is "--log_dir", "--coach_config" is
    // "--coach-config"). Registration refuses two long names that differ
    // only there, so the answer is never ambiguous.
    ParamPtr findByOptionName(const std::string& name) const;

    std::ostream& printHelp(std::ostream& os, bool with_default = true) const;
    std::ostream& printValues(std::ostream& os) const;

    const std::string& groupName() const { return M_group_name; }
    const std::vector<ParamPtr>& parameters() const { return M_parameters; }
    const std::map<std::string, ParamPtr>& longNameMap() const { return M_long_name_map; }
    const std::map<std::string, ParamPtr>& shortNameMap() const { return M_short_name_map; }

private:
    Registrar M_registrar;
    std::string M_group_name;
    std::vector<ParamPtr> M_parameters;
    std::map<std::string, ParamPtr> M_long_name_map;
    std::map<std::string, ParamPtr> M_short_name_map;
    std::map<std::string, ParamPtr> M_option_name_map;  // long names with every '-' made '_'
};

}  // namespace pelk

#endif
