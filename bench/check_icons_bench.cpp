#include "platform/context.hpp"
#include "data/icon_commands.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A base folder holding the real icon bank and one account's root, removed
// when the benchmark ends.
class BankFolder {
public:
    BankFolder() {
        std::string pattern = (fs::temp_directory_path() / "tq-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        base_ = pattern;
        fs::copy_file(fs::path(__FILE__).parent_path().parent_path() / "assets/website_image.json",
                      base_ / "website_image.json");
        fs::create_directories(base_ / "dat/accounts/a/root");
    }
    BankFolder(const BankFolder&) = delete;
    BankFolder& operator=(const BankFolder&) = delete;
    ~BankFolder() { fs::remove_all(base_); }

    [[nodiscard]] fs::path root() const { return base_ / "dat/accounts/a/root"; }

private:
    fs::path base_;
};

// Every call reads and parses the whole 1.3 MB bank.
void check_icons_lookup(benchmark::State& state, const std::string& name) {
    BankFolder folder;
    tq::Context context(folder.root(), tq::system_services());
    for (auto _ : state) benchmark::DoNotOptimize(tq::check_icons(name, context));
}

BENCHMARK_CAPTURE(check_icons_lookup, found, std::string("GitHub"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(check_icons_lookup, not_found, std::string("nowhere"))->Unit(benchmark::kMillisecond);

}  // namespace
