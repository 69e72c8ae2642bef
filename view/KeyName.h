#pragma once

#include <cstdint>
#include <string>

namespace tovin {

// The name shown for a key code: "Left", "PgDown", "F3", "Action", ...; an application button
// 192-206 is "App %d" (counted from 192), any other code "Key %02x", and code 0 the empty string.
std::u16string KeyName(std::uint32_t key);

}  // namespace tovin
