// The manual page lists every option of the option table, with its range
// and default, so that a new option cannot ship without its entry.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "driver/options.h"

namespace {

std::string manual_source()
{
    std::ifstream file(std::string(OSTREL_SOURCE_DIR) + "/dist/ostrel.6.in");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text of the option's entry: from its ".B "NAME"" line to the next
// entry or section; empty when it has none.
std::string manual_entry(const std::string& manual, const std::string& name)
{
    const std::string heading = ".TP\n.B \"" + name + "\"\n";
    const size_t start = manual.find(heading);
    if (start == std::string::npos)
        return "";
    const size_t body = start + heading.size();
    const size_t end = std::min(manual.find("\n.TP\n", body), manual.find("\n.SH ", body));
    return manual.substr(body, end - body);
}

// The entry's words with the line breaks of the source taken out.
std::string joined(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

}  // namespace

TEST(Manual, EveryOptionHasAnEntryWithItsRangeAndDefault)
{
    const std::string manual = manual_source();
    ASSERT_FALSE(manual.empty());
    for (int i = 0; i < ENGINE_OPTION_COUNT; i++) {
        const EngineOption& option = ENGINE_OPTIONS[i];
        const std::string entry = joined(manual_entry(manual, option.name));
        ASSERT_FALSE(entry.empty()) << "no entry for " << option.name;
        switch (option.kind) {
        case OptionKind::SPIN:
            EXPECT_NE(entry.find(std::to_string(option.min) + " to " + std::to_string(option.max)),
                      std::string::npos)
                << option.name << ": " << entry;
            EXPECT_NE(entry.find("default " + std::to_string(option.uci_default)), std::string::npos)
                << option.name << ": " << entry;
            EXPECT_NE(entry.find(std::to_string(option.xboard_default)), std::string::npos)
                << option.name << ": " << entry;
            break;
        case OptionKind::CHECK:
            EXPECT_NE(entry.find(option.uci_default ? "default true" : "default false"), std::string::npos)
                << option.name << ": " << entry;
            break;
        case OptionKind::BUTTON:
            EXPECT_NE(entry.find("button"), std::string::npos) << option.name << ": " << entry;
            break;
        }
        // Protocol 2 offers it in its settings, or has a command for it.
        const bool in_dialog = entry.find("xboard: in the engine settings dialog.") != std::string::npos;
        EXPECT_EQ(in_dialog, option.xboard_feature) << option.name << ": " << entry;
        EXPECT_NE(entry.find("xboard:"), std::string::npos) << option.name << ": " << entry;
    }
}
