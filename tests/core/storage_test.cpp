/*
 * Checks the four string slots of Storage: each starts empty, a second set replaces the first, and
 * get_slot hands back a copy whose change leaves the slot as it was. Any index from 4 up throws on
 * both get and set.
 */
#include "core/storage.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(Storage, SlotsStartEmptyKeepTheLastValueAndHandOutCopies) {
    Storage storage;
    for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(get_slot(slot, storage), "");
    set_slot(vault_key_slot, "first", storage);
    set_slot(vault_key_slot, "second", storage);
    std::string copy = get_slot(vault_key_slot, storage);
    copy += "changed";
    EXPECT_EQ(get_slot(vault_key_slot, storage), "second");
    EXPECT_EQ(get_slot(secure_key_slot, storage), "");
}

TEST(Storage, AnIndexAboveThreeFails) {
    Storage storage;
    EXPECT_ANY_THROW(set_slot(4, "x", storage));
    EXPECT_ANY_THROW((void)get_slot(4, storage));
}

}  // namespace
}  // namespace tq
