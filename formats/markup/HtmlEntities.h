#pragma once

#include <string>

namespace tovin {

// The named character references of HTML 4 as XML entity declarations, read by the parser as
// the DTD of every XHTML document so that none has to be fetched.
const std::string& HtmlEntityDeclarations();

}  // namespace tovin
