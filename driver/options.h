// The engine's options, in one table: UCI lists them in its handshake and
// sets them with "setoption"; protocol 2 offers those it shows as feature
// options, and sets them with "option" and "memory". A new option is one
// row. Each protocol keeps its own answer to a value it cannot use.
#pragma once

#include <string>

// A check option takes 0 (false) or 1 (true).
enum class OptionKind { SPIN, CHECK, BUTTON };

struct EngineOption {
    const char* name;
    OptionKind kind;
    int min;
    int max;
    // The value a session of each protocol starts with, where they differ.
    int xboard_default;
    int uci_default;
    // Protocol 2 offers it as a feature option (its Hash is "memory").
    bool xboard_feature;
    // Where the value is kept, for an option that is a value; nullptr for
    // one that acts instead (the table, the threads, a button).
    int* value;
    // What taking a value does besides being kept, or instead; false when
    // the value cannot be had, the old one kept. nullptr for nothing.
    bool (*apply)(int value);
};

extern const EngineOption ENGINE_OPTIONS[];
extern const int ENGINE_OPTION_COUNT;

// The row of that name, exactly as written or, as UCI GUIs write names
// either way, without regard to case; nullptr when there is none.
const EngineOption* find_option(const std::string& name);
const EngineOption* find_option_any_case(const std::string& name);

// Takes a value from min to max (a button's is ignored); false when it
// cannot be had, with the old value kept.
bool set_option(const EngineOption& option, int value);
// The value now, for protocol 2's feature line, of an option that is a
// value.
int option_value(const EngineOption& option);

// The options whose UCI default differs from xboard's take it.
void use_uci_defaults();
