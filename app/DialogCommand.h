#pragma once

#include <functional>
#include <utility>

#include "view/CommandTarget.h"

namespace tovin {

class ViewController;

// A command that runs one dialog over the reading view: it asks for the view (null when there is
// none) and runs the dialog through run, which a test replaces with its own answers.
template <typename RunDialog>
class DialogCommand : public CommandTarget {
 public:
  DialogCommand(std::function<ViewController*()> view, RunDialog run)
      : view_(std::move(view)), run_(std::move(run)) {}

 protected:
  std::function<ViewController*()> view_;
  RunDialog run_;
};

}  // namespace tovin
