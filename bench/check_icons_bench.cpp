#include "core/files.hpp"
#include "data/icon_commands.hpp"
#include "platform/context.hpp"
#include "support/file_writing.hpp"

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
    [[nodiscard]] fs::path bank() const { return base_ / "website_image.json"; }

private:
    fs::path base_;
};

// Every call reads the whole 1.3 MB bank; it is parsed again only when its
// bytes have changed since the call before.
void check_icons_lookup(benchmark::State& state, const std::string& name) {
    BankFolder folder;
    tq::Context context(folder.root(), tq::system_services());
    for (auto _ : state) benchmark::DoNotOptimize(tq::check_icons(name, context));
}

// The bank file is rewritten (outside the timing) before every call, one
// blank more or less at its end, so that every call parses it.
void check_icons_changed_bank(benchmark::State& state) {
    BankFolder folder;
    tq::Context context(folder.root(), tq::system_services());
    const std::string bank = tq::read_record(folder.bank());
    bool with_blank = false;
    for (auto _ : state) {
        state.PauseTiming();
        with_blank = !with_blank;
        tq::write_whole_file(folder.bank(), with_blank ? bank + " " : bank);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tq::check_icons("GitHub", context));
    }
}

BENCHMARK_CAPTURE(check_icons_lookup, found, std::string("GitHub"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(check_icons_lookup, not_found, std::string("nowhere"))->Unit(benchmark::kMillisecond);
BENCHMARK(check_icons_changed_bank)->Unit(benchmark::kMillisecond);

}  // namespace
