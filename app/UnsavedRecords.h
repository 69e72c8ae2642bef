#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tovin {

class SettingsStore;

// What the person may do at exit about changes the store has not taken yet.
enum class UnsavedChoice { TryAgain, Export, Quit };

// Which changes wait: the books whose reading position and bookmarks wait, by file name, and
// whether other settings wait too, as one sentence for the person.
std::u16string UnsavedMessage(const SettingsStore& store);

// At exit: writes what waits in the user's store. While that fails, ask shows the message and
// answers what to do: try again, export every book's bookmarks (pending ones included) to the
// file chooseFile names, or quit and lose them. Answers whether nothing was lost.
bool SaveBeforeExit(const std::function<UnsavedChoice(const std::u16string& message)>& ask,
                    const std::function<std::optional<std::filesystem::path>()>& chooseFile);

}  // namespace tovin
