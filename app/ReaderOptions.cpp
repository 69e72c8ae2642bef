/*
 * Decides from the command line whether to run, print a text or fail. ParseReaderOptions only
 * inspects the arguments; BookArguments prepares the same list for opening a book, so the two must
 * agree on what "--" means.
 */
#include "app/ReaderOptions.h"

namespace tovin {

namespace {

std::string HelpText() {
  return "Usage: tovin-reader [BOOK | -d]\n"
         "Read an e-book: FictionBook 2, plain text, Palm DOC, TCR, a PNG or JPEG picture, or any\n"
         "of these inside a ZIP archive (ARCHIVE.zip/FOLDER/BOOK).\n"
         "\n"
         "With no BOOK the book read last opens; a \".zip\" archive holding one book opens that\n"
         "book.\n"
         "\n"
         "  -d          dictionary mode: an empty page for looking words up\n"
         "  --help      show this text and exit\n"
         "  --version   show the version and exit\n"
         "\n"
         "Settings and book records live in ~/.config/Tovin/registry.sqlite3.\n";
}

}  // namespace

ReaderOptions ParseReaderOptions(const std::vector<std::string>& arguments,
                                 const std::string& version) {
  ReaderOptions options;
  // The first argument that decides wins: "--help --version" gives the help, and "--bad --help"
  // gives the error.
  for (const std::string& argument : arguments) {
    // What follows is file names, so a later "--help" is not an option.
    if (argument == "--") break;
    if (argument == "--help") {
      options.action = ReaderOptions::Action::Help;
      options.text = HelpText();
      return options;
    }
    if (argument == "--version") {
      options.action = ReaderOptions::Action::Version;
      options.text = "tovin-reader (Tovin Reader) " + version + "\n";
      return options;
    }
    // rfind from position 0 can match only at the start, so "a--b" and "-d" pass.
    if (argument.rfind("--", 0) == 0) {
      options.action = ReaderOptions::Action::Error;
      options.text = "tovin-reader: unrecognized option '" + argument +
                     "'\nTry 'tovin-reader --help' for more information.\n";
      return options;
    }
  }
  return options;
}

std::vector<std::string> BookArguments(std::vector<std::string> arguments) {
  // Only a leading marker goes: {"--", "--", "x"} leaves {"--", "x"}.
  if (!arguments.empty() && arguments.front() == "--") arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace tovin
