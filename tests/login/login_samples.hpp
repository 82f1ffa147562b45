#pragma once

#include "core/json_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::testing {

// A picture-like text: `length` base64 characters drawn from a 64-bit
// linear congruential generator started at `seed` (top six bits per step).
inline std::string sample_picture(std::size_t length, std::uint64_t seed) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        text.push_back(alphabet[seed >> 58]);
    }
    return text;
}

// Three entries (piece length 3333) giving 17 pieces: 10 + 5 + 2, the last
// entry made of one-, two- and four-byte characters so that the pieces are
// cut by characters, not bytes.
inline std::vector<std::string> sample_entries() {
    std::string mixed;
    for (int i = 0; i < 1400; ++i) mixed += "x\u00e9\U0001F600";
    return {sample_picture(30000, 1), sample_picture(15000, 2), mixed};
}

// A profile as the data folder writes it: 256 hex characters of salt and
// two 129-hex-digit masks in decimal.
inline Json sample_profile() {
    std::string salt;
    for (int i = 0; i < 16; ++i) salt += "0123456789abcdef";
    Json profile = Json::object();
    profile["sa"] = salt;
    // 0x1 23456789abcdef0 (8 times) 12345678
    profile["mask_one"] =
        "1525510591140135472448186876733135497081624951029467166278137022350309863383136862082088153072600918"
        "9146219157960484694869928102625123426838118153143473784";
    // 0x a5 (64 times) c
    profile["mask_two"] =
        "1388102468041115935014722588049546422609628461426036020281968714173547334878202510539488162633750001"
        "92555623943577737938250628433817799782974842483827694172";
    return profile;
}

}  // namespace tq::testing
