#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovin {

// The desktop's store of secrets (the Secret Service of GNOME Keyring or KWallet), for the sync
// password: it is never written to the settings. Answers come later, through the callback.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  struct Answer {
    std::optional<std::string> secret;  // none when the store has none under the key
    bool available = true;              // false: no secret store on this desktop
  };
  virtual void Read(const std::string& key, std::function<void(Answer)> done) = 0;
  // done(true) when the store kept it.
  virtual void Write(const std::string& key, const std::string& secret,
                     std::function<void(bool)> done) = 0;
};

}  // namespace tovin
