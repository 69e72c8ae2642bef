#pragma once

#include <string>
#include <vector>

namespace tovin {

// What the reader's command line asks before any window opens.
struct ReaderOptions {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  // Help, Version and Error: the text for stdout (Help, Version) or stderr (Error).
  std::string text;
  int ExitStatus() const { return action == Action::Error ? 2 : 0; }
};

// GNU-style options of the reader: "--help" and "--version" answer and end; any other argument
// starting with "--" is an error; "--" ends the options, so "-- --odd-name.txt" opens that
// file. Everything else ("-d", a path, a path split at spaces) is the book's command line
// (BookArguments).
ReaderOptions ParseReaderOptions(const std::vector<std::string>& arguments,
                                 const std::string& version);

// The arguments that make the book's command line: all of them, but for a first "--".
std::vector<std::string> BookArguments(std::vector<std::string> arguments);

}  // namespace tovin
