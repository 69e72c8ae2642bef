#pragma once

#include <memory>

#include "core/TextFile.h"

namespace tovin {

class BufferedFile;

// The format of a book by its content: an EPUB archive, a MOBI database, else as ChooseFormat
// decides.
int ChooseBookFormat(BufferedFile& file);

// Makes the TextFile of a format over setup.file (-1 chooses the format from the content first).
// Gives nothing for a format no reader handles or a reader that fails; exceptions (memory) pass
// on with the half-made reader released.
std::unique_ptr<TextFile> MakeTextFile(TextFileSetup setup);

}  // namespace tovin
