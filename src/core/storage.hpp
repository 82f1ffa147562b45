#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

namespace tq {

// Slot indices of the shared login state.
inline constexpr std::size_t secure_key_slot = 0;
inline constexpr std::size_t generator_secret_slot = 1;
inline constexpr std::size_t vault_key_slot = 2;
inline constexpr std::size_t login_state_slot = 3;

// The login state the commands share: four strings behind one lock, all
// empty at start, never saved; a value is wiped when it is replaced or
// when Storage goes.
class Storage {
public:
    Storage() = default;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    // Wipes every slot.
    ~Storage();

    friend void set_slot(std::size_t index, std::string value, Storage& storage);
    friend std::string get_slot(std::size_t index, Storage& storage);

private:
    std::mutex lock_;
    std::array<std::string, 4> slots_;
};

// Replaces a slot's string; an index above 3 ends the command.
void set_slot(std::size_t index, std::string value, Storage& storage);

// A copy of a slot's string; an index above 3 ends the command.
[[nodiscard]] std::string get_slot(std::size_t index, Storage& storage);

}  // namespace tq
