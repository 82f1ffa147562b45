#include "core/storage.hpp"

#include "core/failure.hpp"

namespace tq {
namespace {

void check_index(std::size_t index, std::size_t count) {
    if (index >= count) fail("slot index out of range");
}

}  // namespace

void set_slot(std::size_t index, std::string value, Storage& storage) {
    std::lock_guard guard(storage.lock_);
    check_index(index, storage.slots_.size());
    storage.slots_[index] = std::move(value);
}

std::string get_slot(std::size_t index, Storage& storage) {
    std::lock_guard guard(storage.lock_);
    check_index(index, storage.slots_.size());
    return storage.slots_[index];
}

}  // namespace tq
