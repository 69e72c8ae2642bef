/*
 * Holds the table that ties each subcommand's name to its help text and to the function that runs
 * it. The main program walks the table twice over: once to print the help, and once to find the
 * row whose name equals the first argument, calling its function with the arguments after the
 * name. What that function returns becomes the exit status, while a UsageError it throws becomes
 * status 2 and another standard exception status 1.
 */
#include "tools/ToolCommand.h"

namespace tovin::tool {

// The functions are declared here by hand, so a definition has to keep this namespace, name and
// parameter list, or the program no longer links. A new command needs both a declaration here and
// a row in the table.
int RunDetect(const Arguments& args);
int RunParagraphs(const Arguments& args);
int RunContents(const Arguments& args);
int RunSettings(const Arguments& args);
int RunBookmarks(const Arguments& args);
int RunExportBookmarks(const Arguments& args);
int RunRender(const Arguments& args);
int RunFind(const Arguments& args);
int RunLookup(const Arguments& args);
int RunMakedic(const Arguments& args);
int RunList(const Arguments& args);
int RunLines(const Arguments& args);
int RunInfo(const Arguments& args);
int RunHighlights(const Arguments& args);
int RunSync(const Arguments& args);
int RunSentences(const Arguments& args);
int RunLibrary(const Arguments& args);
// Takes two arguments, or four with --size third, so "thumbnail BOOK OUT.png --size" is refused as
// bad usage. A missing cover or a failed write returns 1. The default of 256 is a constant beside
// the function and is repeated in the summary below, so the two change together.
int RunThumbnail(const Arguments& args);

// Names must be unique, since the search stops at the first match. "help", "--help", "-h" and
// "--version" are answered before the table is searched, so a row with one of these names would
// never run.
const std::vector<ToolCommand>& ToolCommands() {
  // Built on the first call and kept until the program ends. Fields are filled by position, and
  // name, usage and summary have the same type, so swapping them still compiles. A command without
  // arguments has an empty usage, not a null one, because the help prints it with %s. Long texts
  // are adjacent literals joined without a separator, so each piece carries its own space at the
  // break.
  static const std::vector<ToolCommand> commands = {
      {"paragraphs", "BOOK [--format N] [--encoding NUMBER] [--body B] [--attrs]",
       "list the paragraphs of a body with flags, indents, attributes and items", RunParagraphs},
      {"contents", "BOOK", "list the contents entries of a book: LEVEL PARA,OFFSET,BODY |TEXT|",
       RunContents},
      {"find", "BOOK PATTERN [--match-case] [--body B]",
       "list where Find and Find next stop in a body, one P,O,B a line, then the count", RunFind},
      {"detect", "FILE", "show the format and the code page a book is read with", RunDetect},
      {"info", "BOOK",
       "show the file information of the About box: path, size, paragraphs, format, encoding, "
       "compression, position",
       RunInfo},
      {"list", "ARCHIVE.zip [FOLDER]",
       "list a folder of a ZIP archive: D NAME for a folder, F SIZE NAME for a member", RunList},
      {"settings", "[--set KEY NAME TYPE VALUE | --delete KEY [NAME]]",
       "list every value of the settings store, or write or delete one", RunSettings},
      {"bookmarks", "", "list every book record with its position and bookmarks", RunBookmarks},
      {"export-bookmarks", "OUT.txt", "write every book's bookmarks to a text file",
       RunExportBookmarks},
      {"highlights",
       "BOOK [--add START END [--colour NAME] [--note TEXT] | --delete START | --format "
       "md|txt|html] | --all --format md|txt|html",
       "list a book's highlights: START END COLOUR |TEXT| |NOTE|; add or delete one; export a "
       "book's or every book's",
       RunHighlights},
      {"render",
       "BOOK --width W --height H [--page N] [--rotate 0|900|1800|2700] [--columns 1-4] "
       "[--pos P,O,B] (--out PAGE.png | --pages)",
       "paint a page as the reader shows it into a PNG, or list where every page starts",
       RunRender},
      {"lookup", "DICT WORD",
       "look a word up in a dictionary: kind (1 exact, 2 nearest, 0 before the first word), the "
       "word's index and its article",
       RunLookup},
      {"makedic", "SOURCE OUT.dic [--lcid N] [--codepage N] [--block-words N]",
       "make a dictionary from a UTF-8 article file (articles apart by empty lines, headword then "
       "two spaces on the first line) or a dictd database (NAME.index with NAME.dict[.dz])",
       RunMakedic},
      {"lines",
       "BOOK --width W --height H [--page N] [--rotate 0|900|1800|2700] [--columns 1-4] "
       "[--pos P,O,B] [--runs] [--boxes]",
       "print the lines of a page as laid out: COLUMN Y HEIGHT P,O,B HYPHEN |TEXT|; --runs adds "
       "under each line its runs left to right: RUN X WIDTH SHIFT PX STYLE |TEXT| (STYLE letters: "
       "b bold, i italic, u underline, s strikethrough, m monospace, c small caps, r right to "
       "left, - none); --boxes prints "
       "each line with its box, COLUMN X Y WIDTH HEIGHT P,O,B HYPHEN |TEXT| (X and WIDTH in page "
       "pixels, so a table's cells are lines of one Y at their columns' X)",
       RunLines},
      {"sync", "[--now] [--status]",
       "sync every book's position and bookmarks with the sync folder and print per book CAME "
       "came WENT went |PATH| (the password from the secret store at a terminal, else from "
       "standard input); --status shows the "
       "set-up",
       RunSync},
      {"sentences", "BOOK [--page N --width W --height H | --pos P,O,B] [--count K]",
       "print the sentences reading aloud speaks, in order: P,O,B LENGTH |TEXT|; those that begin "
       "on the page, else all from the position to the end of its body",
       RunSentences},
      {"library", "[--add DIR | --list [--json] | --remove PATH]",
       "add a folder's books to the library (read with its subfolders and archives), list the "
       "library: FORMAT PROGRESS% |TITLE|AUTHORS|SERIES|PATH|, or remove a book from it",
       RunLibrary},
      {"thumbnail", "BOOK OUT.png [--size N]",
       "write the book's cover fitted into N x N pixels (256 unless told) as a PNG, as file "
       "managers ask a thumbnailer",
       RunThumbnail},
  };
  return commands;
}

}  // namespace tovin::tool
