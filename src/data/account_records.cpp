#include "data/account_records.hpp"

#include "core/big_integer.hpp"
#include "vault/random_hex.hpp"

namespace tq {
namespace {

constexpr std::uint32_t salt_hex_digits = 256;
constexpr std::uint32_t mask_hex_digits = 129;

std::string random_mask(RandomSource& random) {
    return BigInteger::from_hex(random_hex(random, mask_hex_digits)).decimal();
}

}  // namespace

Json default_profile_settings(const std::string& id, const ProfileLabel& label, RandomSource& random) {
    Json profile = Json::object();
    profile["id"] = id;
    profile["name"] = label.name;
    profile["image"] = label.image;
    profile["account"] = false;
    profile["config"] = false;
    profile["theme"] = 1;
    profile["grid"] = 0;
    profile["set"] = false;
    profile["set_new_pass"] = false;
    profile["sa"] = random_hex(random, salt_hex_digits);
    profile["sat"] = random_hex(random, salt_hex_digits);
    profile["iv"] = "0";
    profile["tag"] = "0";
    profile["len"] = 0;
    profile["mask_one"] = random_mask(random);
    profile["mask_two"] = random_mask(random);
    profile["hardware_key"] = 0;
    profile["usb_path"] = "";
    profile["extensionVer"] = 0;
    return profile;
}

std::array<DefaultRecord, 4> account_default_records(const std::string& id, const ProfileLabel& label,
                                                     RandomSource& random) {
    return {{
        {"profile.json", default_profile_settings(id, label, random)},
        {"credentials.json",
         parse_json(R"({"passwords":[],"payment":[],"identification":{"passports":[],"driversLicence":[],)"
                    R"("passCard":[]},"notes":[]})")},
        {"temp.json", Json::object()},
        {"imageBank.json", parse_json(R"({"images":[]})")},
    }};
}

}  // namespace tq
