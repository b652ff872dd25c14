// Reading subtitle lines as format patterns that are given no arguments.
#pragma once

#include <string>
#include <string_view>

// A doubled opening or closing brace stands for a single one; every other character, lone braces
// and placeholders such as "{0}" included, is kept as written. A pattern with no arguments cannot
// fill a placeholder, and a line of level data must never stop the cutscene that shows it, so
// nothing here fails.
std::string FormatWithoutArguments(std::string_view pattern);
