#pragma once

#include "platform/SecretStore.h"

namespace tovin {

// The secret store through QtKeychain over libsecret. Nothing falls back to a plain file: a
// desktop without a secret service answers "not available" and the reader asks each session.
class KeychainSecretStore final : public SecretStore {
 public:
  void Read(const std::string& key, std::function<void(Answer)> done) override;
  void Write(const std::string& key, const std::string& secret,
             std::function<void(bool)> done) override;
};

}  // namespace tovin
