#pragma once

namespace tovin::tool {

// Ends the process with status once a command's output is out, without taking down what it
// built: a large book's tables, the painter's fonts and the hyphenation patterns go back to the
// system whole rather than freed piece by piece. Under the address sanitizer it returns status
// instead, so that the usual teardown runs and its leak check still sees every command.
int EndProcess(int status);

}  // namespace tovin::tool
