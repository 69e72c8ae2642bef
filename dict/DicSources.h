#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dict/DicWriter.h"

namespace tovin {

// The articles of a UTF-8 article file: articles are separated by empty lines; an article's
// first line is its headword line, the headword then two spaces then the rest.
bool ReadArticleFile(const std::string& path, std::vector<DicArticle>& out, std::string& error);

// The articles of a dictd database: NAME.index (headword, offset and length in dictd's base-64
// digits, separated by tabs) over NAME.dict or NAME.dict.dz. path is either file or the name
// without extension. The database's own "00-database-..." entries are left out; an article's
// first line has its headword set apart by two spaces. The index is read at once: a malformed
// line fails here with its file name and line number in error, an article beyond the end of
// the text when its text is read. The text is read an article at a time: a compressed one is
// inflated whole only while small, else from the nearest of its inflate checkpoints, so a
// database of gigabytes of text costs about an article of memory.
std::unique_ptr<DicArticleSource> OpenDictdDatabase(const std::string& path, std::string& error);

// Whether the path names a dictd database (NAME.index, NAME.dict, NAME.dict.dz, or a name whose
// NAME.index exists).
bool IsDictdDatabase(const std::string& path);

}  // namespace tovin
