// The settings of protocol 2: the features the engine offers and the
// options, the table's memory and the cores it takes. The commands that
// set them are in commands.cpp's table, with every other command.
#include <climits>
#include <string>

#include "driver/options.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/text.h"
#include "driver/xboard2/xboard2.h"

namespace {

// A whole number and nothing else; false when there is none or it does not
// fit an int.
bool read_int(const std::string& text, int& value)
{
    long long number;
    const char* end;
    if (!read_c_integer(text.c_str(), number, end) || *end != '\0' || number < INT_MIN || number > INT_MAX)
        return false;
    value = int(number);
    return true;
}

}  // namespace

bool is_number(const std::string& text)
{
    double number;
    const char* end;
    return read_c_real(text.c_str(), number, end) && *end == '\0';
}

// "memory N" is the Hash option in megabytes and "cores N" the Threads
// option: the GUI gives the most the engine may take, so a larger number
// is cut to the option's most. Only a table can be refused, for want of
// memory.
void set_clamped(const char* option_name, const std::string& argument, const std::string& line)
{
    const EngineOption& option = *find_option(option_name);
    int value;
    if (!read_int(argument, value) || value < option.min) {
        report_error("invalid argument", line);
        return;
    }
    if (!set_option(option, value < option.max ? value : option.max))
        report_error("out of memory", line);
}

// "option NAME=VALUE" for the options offered as features.
void read_option(const std::string& argument, const std::string& line)
{
    const size_t equals = argument.find('=');
    const EngineOption* option = find_option(trimmed(argument.substr(0, equals)));
    if (option == nullptr || !option->xboard_feature) {
        report_error("unknown option", line);
        return;
    }
    int value;
    if (equals == std::string::npos || !read_int(trimmed(argument.substr(equals + 1)), value) ||
        value < option->min || value > option->max || !set_option(*option, value)) {
        report_error("invalid argument", line);
        return;
    }
}

bool set_value(bool done, const std::string& line)
{
    if (!done)
        report_error("invalid argument", line);
    return done;
}

namespace {

// A check box shows its value; a spin box its value and its range.
std::string feature_control(const EngineOption& option)
{
    if (option.kind == OptionKind::CHECK)
        return " -check " + std::to_string(option_value(option));
    return " -spin " + std::to_string(option_value(option)) + " " + std::to_string(option.min) + " " +
           std::to_string(option.max);
}

}  // namespace

void send_features()
{
    send_line(std::string("feature myname=\"Ostrel ") + VERSION_TEXT +
              "\" ping=1 setboard=1 usermove=1 time=1 draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 colors=0 "
              "playother=1 memory=1 san=0 nps=0 smp=1 pause=0 ics=0 name=0 variants=\"normal,fischerandom\" "
              "exclude=1");
    for (int i = 0; i < ENGINE_OPTION_COUNT; i++) {
        const EngineOption& option = ENGINE_OPTIONS[i];
        if (option.xboard_feature)
            send_line(std::string("feature option=\"") + option.name + feature_control(option) + "\"");
    }
    send_line("feature done=1");
}
