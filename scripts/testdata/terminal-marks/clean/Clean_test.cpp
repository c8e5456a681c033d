// A test spells out what a viewer reads on purpose.
#include <string>

const std::string expected = "* Harbour Lights \u00b7 2024 | North Wind | 6 more \u203a";
