// Subtitle lines read as format patterns with no arguments: doubled braces collapse, and stray
// braces or placeholders come out as written instead of failing.
#include <gtest/gtest.h>

#include <string>

#include "presentation/BraceFormat.h"

namespace {

struct Case {
    std::string pattern;
    std::string shown;
};

TEST(BraceFormat, DoubledBracesStandForOneAndEverythingElseIsKept) {
    const Case cases[] = {
        {"", ""},
        {"Hello!", "Hello!"},
        {"{{word}}", "{word}"},
        {"say {{hi}} twice {{hi}}", "say {hi} twice {hi}"},
        {"{{{{", "{{"},
        {"{{{", "{{"},  // one pair, then a lone brace
        {"}}}", "}}"},
        {"{}", "{}"},  // an opening and a closing brace are not a pair
        {"}{", "}{"},
        {"{", "{"},
        {"}", "}"},
        {"a{0}b", "a{0}b"},  // a placeholder has no argument to take
        {"{{0}}", "{0}"},
        {"{0:N2}", "{0:N2}"},
        {"{{ {x} }}", "{ {x} }"},
        {"caf\xc3\xa9 {{ok}}", "caf\xc3\xa9 {ok}"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatWithoutArguments(c.pattern), c.shown) << "pattern: " << c.pattern;
}

}  // namespace
