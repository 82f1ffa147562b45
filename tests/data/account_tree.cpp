/*
 * Builds the account tree that data tests run in: a temporary base holding a profile list and one
 * account's empty root. It also makes a context that stands in that root and uses repeatable
 * services.
 */
#include "account_tree.hpp"

#include "core/files.hpp"
#include "support/test_services.hpp"

#include <algorithm>
#include <memory>

namespace tq::testing {
namespace {

// Creates every folder down to the account's root and writes the profile list text as given, even
// when it is not JSON. It returns the root for the context to start in.
std::filesystem::path prepare(const std::filesystem::path& base, const std::string& profile_list) {
    const auto root = base / "dat" / "accounts" / account_id / "root";
    std::filesystem::create_directories(root);
    write_whole_file(base / "dat" / "index.json", profile_list);
    return root;
}

}  // namespace

std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::chrono::system_clock::time_point fixed_moment() {
    using namespace std::chrono;
    // Built from calendar parts, so every run sees the same moment to the millisecond.
    return sys_days{year{2024} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + milliseconds{120};
}

PlatformServices fixed_services() {
    return {std::make_shared<CountingRandomSource>(), std::make_shared<FixedClock>(fixed_moment())};
}

// folder_ is declared before context_, so the temporary base exists when prepare runs in
// context_'s initializer.
AccountTree::AccountTree(const std::string& profile_list)
    : context_(prepare(folder_.path(), profile_list), fixed_services()) {}

}  // namespace tq::testing
