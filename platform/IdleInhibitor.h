#pragma once

namespace tovin {

// Keeps the session's screen saver and automatic suspend away while the reader wants it (while
// the text advances by itself). Both calls may repeat; without such a service they do nothing.
class IdleInhibitor {
 public:
  virtual ~IdleInhibitor() = default;
  virtual void Inhibit() = 0;
  virtual void Release() = 0;
};

}  // namespace tovin
