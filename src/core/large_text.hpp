#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq {

// Reserves room for a text of `size` bytes. A large room is offered huge
// pages (transparent huge pages, on request): every fresh 4 KiB page costs
// the process a fault when it is first written, and under virtualisation a
// fault costs far more than filling the page, so a vault text of a hundred
// megabytes would spend most of its time in faults. Room reserved but never
// written costs no memory either way.
void reserve_large_text(std::string& text, std::size_t size);

// Appends to a text that may grow large (a line or a string of unknown
// length): room is taken twice at a time, as reserve_large_text takes it.
void append_large_text(std::string& text, std::string_view more);

}  // namespace tq
