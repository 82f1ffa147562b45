#pragma once

#include <string_view>

// Declares the bytes that tq_embed (cmake/embed.cmake) linked into the
// program under <symbol>_begin and <symbol>_end.
#define TQ_DECLARE_EMBEDDED(symbol)         \
    extern "C" const char symbol##_begin[]; \
    extern "C" const char symbol##_end[];

#define TQ_EMBEDDED_TEXT(symbol) \
    std::string_view(symbol##_begin, static_cast<std::size_t>(symbol##_end - symbol##_begin))
