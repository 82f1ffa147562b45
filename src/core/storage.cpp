#include "core/storage.hpp"

#include "core/failure.hpp"
#include "core/wiped.hpp"

namespace tq {
namespace {

void check_index(std::size_t index, std::size_t count) {
    if (index >= count) fail("slot index out of range");
}

}  // namespace

Storage::~Storage() {
    for (std::string& slot : slots_) wipe(slot);
}

void set_slot(std::size_t index, std::string value, Storage& storage) {
    std::lock_guard guard(storage.lock_);
    check_index(index, storage.slots_.size());
    // The old value is a secret: its bytes go before its memory does.
    wipe(storage.slots_[index]);
    storage.slots_[index] = std::move(value);
}

std::string get_slot(std::size_t index, Storage& storage) {
    std::lock_guard guard(storage.lock_);
    check_index(index, storage.slots_.size());
    return storage.slots_[index];
}

}  // namespace tq
