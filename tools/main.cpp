/*
 * Picks what the command line asks for and turns the outcome into an exit status: 0 for success, 2
 * for bad usage, otherwise what the command returns, or 1 when it fails with an exception. Plain
 * help and the version are answered first, as they need no settings. The profile name and the
 * settings store are then set up before the key list or a command can use them.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "core/FormatChoice.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tools/ToolCommand.h"
#include "view/KeyBindings.h"
#include "view/KeyGuide.h"

using tovin::tool::ToolCommands;

namespace {

// The stream is the caller's choice: stdout when help was asked for, stderr when the command is
// missing.
void PrintHelp(std::FILE* stream) {
  std::fprintf(stream,
               "Usage: tovin COMMAND [ARGS]\n"
               "The command-line companion of Tovin Reader.\n\nCommands:\n");
  for (const auto& command : ToolCommands())
    std::fprintf(stream, "  %s %s\n      %s\n", command.name, command.usage, command.summary);
  std::fprintf(stream,
               "  help [keys]\n      show this text, or the keys, shortcuts, typed commands and "
               "clicks of the reader\n  --version\n      show the version\n");
  std::fprintf(stream, "\nFormats (--format N):\n");
  // The last format is included, and the number printed is the one --format takes.
  for (int format = tovin::kFormatAuto; format <= tovin::kFormatLast; ++format)
    std::fprintf(stream, "  %2d  %s\n", format, tovin::ToUtf8(tovin::FormatName(format)).c_str());
  std::fprintf(stream,
               "\nSettings keys: a KEY of settings --set and --delete is a full path\n"
               "(Software\\Tovin\\tovin-reader\\...) or one under the reader's own root, which\n"
               "holds what the reader reads: Parameters, Colors and Colors\\PROFILE, Styles,\n"
               "Bookmarks\\BOOK, Keys2.\n");
}

// Returns the status so that callers can report and leave in one statement.
int UsageFailure(const std::string& message) {
  std::fprintf(stderr, "tovin: %s\nTry 'tovin help'.\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp(stderr);
    return 2;
  }
  std::string name = argv[1];
  const bool help = name == "help" || name == "--help" || name == "-h";
  if (help && argc == 2) {
    PrintHelp(stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("tovin (Tovin Reader) %s\n", TOVIN_VERSION);
    return 0;
  }
  // The tool works on the reader's own settings and book records, and only reads them unless a
  // command says otherwise.
  tovin::Profile::SetApplicationName(u"tovin-reader");
  tovin::SettingsStore::ConfigureDefault(tovin::SettingsStore::Access::ReadOnly, 10000);
  if (help && argc == 3 && std::strcmp(argv[2], "keys") == 0) {
    tovin::KeyBindings table;  // the keys as this user's reader binds them
    table.LoadBindings();
    std::fputs(tovin::ToUtf8(tovin::KeyGuide(table)).c_str(), stdout);
    return 0;
  }
  // Reached by "help" with anything but the single word "keys".
  if (help) return UsageFailure("help takes nothing or 'keys'");
  for (const auto& command : ToolCommands()) {
    if (name != command.name) continue;
    try {
      // The program and command names are left out. For "tovin bookmarks" argc is 2, so both ends
      // of the range meet and the command gets an empty list.
      return command.run(tovin::tool::Arguments(argv + 2, argv + argc));
    } catch (const tovin::tool::UsageError& error) {
      // UsageError derives from std::exception, so it has to be caught first to give status 2
      // instead of 1.
      return UsageFailure(error.what());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tovin: %s\n", error.what());
      return 1;
    }
  }
  return UsageFailure("unknown command '" + name + "'");
}
