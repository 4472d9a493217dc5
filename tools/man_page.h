// sonometa2(1) in roff, made from the parser's description of every command
// and option and from the texts of --help.
#pragma once
#include <string>

namespace CLI {
class App;
}

namespace tool {

// app: the parser with every command and option made.
std::string ManPageOf(const CLI::App& app);

}  // namespace tool
