// Vault write and read at 2,200, 20,000 and 100,000 entries (5 in 11
// logins, 5 in 11 notes of which every second one is secure, 1 in 11 cards,
// all secure), reporting the time per entry and the process's peak resident
// memory during the calls; and, at 2,200 entries, the pieces that make up
// their time measured apart: the 1024-byte random draws, the JSON work,
// reading the two files and the two atomic file replacements.
//
// The peak belongs to the whole process, so each size is best run in a
// process of its own: bench/run_against_peer.sh does, beside the plain peer.
#include "vault/vault_file.hpp"

#include "core/files.hpp"
#include "core/hex_text.hpp"
#include "core/json_text.hpp"
#include "platform/context.hpp"
#include "support/file_writing.hpp"
#include "vault/login_fields.hpp"
#include "vault/text_cipher.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using tq::Json;

constexpr int step_entries = 2200;
constexpr const char* vault_key = "vault key material";
constexpr const char* secure_key = "secure key material";

Json login(int n) {
    Json entry = Json::object();
    entry["title"] = "Site " + std::to_string(n);
    entry["url"] = "https://login.example" + std::to_string(n) + ".org/account";
    entry["username"] = "user" + std::to_string(n) + "@mail.example";
    entry["passLength"] = 16;
    entry["passLengthOld"] = 12;
    entry["complexity"] = 3;
    entry["complexityOld"] = 2;
    entry["pass"] = std::string(32, 'a' + n % 26);
    entry["passOld"] = std::string(24, 'b');
    entry["salt"] = std::string(64, 'c');
    entry["saltOld"] = std::string(64, 'd');
    entry["uid"] = std::to_string(1000000 + n);
    return entry;
}

Json note(int n) {
    Json entry = Json::object();
    entry["secure"] = n % 2 == 0 ? "1" : "0";
    entry["title"] = "Note " + std::to_string(n);
    entry["body"] = std::string(200, 'n');
    entry["uid"] = std::to_string(2000000 + n);
    return entry;
}

Json card(int n) {
    Json entry = Json::object();
    entry["secure"] = "1";
    entry["name"] = "Card holder " + std::to_string(n);
    entry["number"] = "4111111111111111";
    entry["expiry"] = "12/30";
    entry["cvv"] = "123";
    entry["uid"] = std::to_string(3000000 + n);
    return entry;
}

// How many entries of each kind a vault of `entries` holds.
struct Mix {
    int logins;
    int cards;
    int notes;
};

Mix mix_of(int entries) { return {entries * 5 / 11, entries / 11, entries - entries * 5 / 11 - entries / 11}; }

// A list of made entries as compact text, laid down one entry at a time so
// that no tree of the whole vault is ever held.
template <class Make>
void append_list(std::string& text, int count, Make make) {
    text.push_back('[');
    for (int n = 0; n < count; ++n) {
        if (n > 0) text.push_back(',');
        tq::append_compact(text, make(n));
    }
    text.push_back(']');
}

std::string make_record_text(int entries) {
    const Mix mix = mix_of(entries);
    std::string text = R"({"passwords":)";
    append_list(text, mix.logins, login);
    text += R"(,"payment":)";
    append_list(text, mix.cards, card);
    text += R"(,"identification":{"passports":[],"driversLicence":[],"passCard":[]},"notes":)";
    append_list(text, mix.notes, note);
    text.push_back('}');
    return text;
}

const std::string& record_text() {
    static const std::string text = make_record_text(step_entries);
    return text;
}

Json large_record() { return tq::read_json_text(record_text()); }

// What each per-item encryption takes as its plaintext: a login's list of
// eight field values or a secure item.
std::vector<Json> sealed_pieces() {
    const Json record = large_record();
    std::vector<Json> pieces;
    for (const Json& entry : record["passwords"]) {
        Json fields = Json::array();
        for (const char* key : tq::password_fields) fields.push_back(entry[key]);
        pieces.push_back(fields);
    }
    for (const char* list : {"payment", "notes"}) {
        for (const Json& item : record[list]) {
            if (item["secure"] == "1") pieces.push_back(item);
        }
    }
    return pieces;
}

// An account folder under the temporary folder with its profile and the
// plain template, removed afterwards.
class BenchAccount {
public:
    BenchAccount() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-bench-XXXXXX").string();
        base_ = ::mkdtemp(pattern.data());
        for (const char* step : {"A", "A/root", "A/dat", "A/dat/settings"}) tq::create_folder(base_ / step);
        tq::write_whole_file(settings() / "profile.json",
                             R"({"id":"bench","iv":"0","tag":"0","len":0,"extensionVer":0})");
        tq::write_whole_file(settings() / "credentials.json", "{}");
        context_ = std::make_unique<tq::Context>(base_ / "A" / "root", tq::system_services());
    }
    BenchAccount(const BenchAccount&) = delete;
    BenchAccount& operator=(const BenchAccount&) = delete;
    ~BenchAccount() { std::filesystem::remove_all(base_); }

    [[nodiscard]] tq::Context& context() { return *context_; }
    [[nodiscard]] std::filesystem::path settings() const { return base_ / "A" / "dat" / "settings"; }

    // The stored record as the last write left it.
    [[nodiscard]] std::string stored_record() const {
        const Json profile = tq::read_json_text(tq::read_record(settings() / "profile.json"));
        const Json file = tq::read_json_text(tq::read_record(settings() / "credentials.json"));
        return tq::decrypt_text(vault_key, file["data"].get<std::string>(), profile["iv"].get<std::string>(),
                                profile["tag"].get<std::string>(), profile["len"].get<std::uint64_t>())
            .text;
    }

private:
    std::filesystem::path base_;
    std::unique_ptr<tq::Context> context_;
};

void per_entry(benchmark::State& state, int entries) {
    state.counters["per_entry"] =
        benchmark::Counter(entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A line of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double status_megabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    double kilobytes = 0;
    while (status >> name) {
        if (name == field + ":" && status >> kilobytes) return kilobytes / 1024;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// Measures the peak resident memory from here on: what the setup freed is
// given back first, and the kernel's high-water mark starts again at the
// present size.
class PeakMemory {
public:
    PeakMemory() {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        held_ = status_megabytes("VmRSS");
    }

    // The memory held before (the record text, the benchmark itself) and
    // the peak since.
    void report(benchmark::State& state) const {
        state.counters["held_MB"] = held_;
        state.counters["peak_MB"] = status_megabytes("VmHWM");
    }

private:
    double held_ = 0;
};

void BM_WriteVault(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string text = make_record_text(entries);
    BenchAccount account;
    const PeakMemory peak;
    for (auto _ : state) tq::write_vault(vault_key, secure_key, text, account.context());
    peak.report(state);
    per_entry(state, entries);
}
BENCHMARK(BM_WriteVault)->Arg(2200)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadVault(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    BenchAccount account;
    tq::write_vault(vault_key, secure_key, make_record_text(entries), account.context());
    const PeakMemory peak;
    for (auto _ : state) benchmark::DoNotOptimize(tq::read_vault(vault_key, secure_key, account.context()));
    peak.report(state);
    per_entry(state, entries);
}
BENCHMARK(BM_ReadVault)->Arg(2200)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One write's random draws: one per sealed piece and one for the record.
void BM_WriteRandomDraws(benchmark::State& state) {
    const std::size_t draws = sealed_pieces().size() + 1;
    tq::KernelRandomSource random;
    for (auto _ : state) {
        for (std::size_t n = 0; n < draws; ++n) {
            benchmark::DoNotOptimize(tq::random_hex(random, tq::initialisation_text_chars));
        }
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_WriteRandomDraws)->Unit(benchmark::kMillisecond);

// One write's JSON work: reading the record, the compact text of every
// sealed piece, of the stored record and of credentials.json, and reading
// and writing profile.json.
void BM_WriteJson(benchmark::State& state) {
    const std::vector<Json> pieces = sealed_pieces();
    BenchAccount account;
    tq::write_vault(vault_key, secure_key, record_text(), account.context());
    const Json stored = tq::read_json_text(account.stored_record());
    const Json file = tq::read_json_text(tq::read_record(account.settings() / "credentials.json"));
    const std::string profile = tq::read_record(account.settings() / "profile.json");
    for (auto _ : state) {
        benchmark::DoNotOptimize(tq::read_json_text(record_text()));
        for (const Json& piece : pieces) benchmark::DoNotOptimize(tq::compact(piece));
        benchmark::DoNotOptimize(tq::compact(stored));
        benchmark::DoNotOptimize(tq::compact(file));
        benchmark::DoNotOptimize(tq::compact(tq::read_json_text(profile)));
    }
}
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMillisecond);

// One read's JSON work: reading both files, the stored record and every
// sealed piece, and the compact text of the opened record.
void BM_ReadJson(benchmark::State& state) {
    std::vector<std::string> piece_texts;
    for (const Json& piece : sealed_pieces()) piece_texts.push_back(tq::compact(piece));
    BenchAccount account;
    tq::write_vault(vault_key, secure_key, record_text(), account.context());
    const std::string stored = account.stored_record();
    const std::string file = tq::read_record(account.settings() / "credentials.json");
    const std::string profile = tq::read_record(account.settings() / "profile.json");
    const Json opened = large_record();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tq::read_json_text(file));
        benchmark::DoNotOptimize(tq::read_json_text(profile));
        benchmark::DoNotOptimize(tq::read_json_text(stored));
        for (const std::string& text : piece_texts) benchmark::DoNotOptimize(tq::read_json_text(text));
        benchmark::DoNotOptimize(tq::compact(opened));
    }
}
BENCHMARK(BM_ReadJson)->Unit(benchmark::kMillisecond);

// One write's two atomic replacements (write, fsync, rename, folder fsync).
void BM_WriteFiles(benchmark::State& state) {
    BenchAccount account;
    tq::write_vault(vault_key, secure_key, record_text(), account.context());
    const std::string credentials = tq::read_record(account.settings() / "credentials.json");
    const std::string profile = tq::read_record(account.settings() / "profile.json");
    for (auto _ : state) {
        tq::replace_record(account.settings() / "credentials.json", credentials);
        tq::replace_record(account.settings() / "profile.json", profile);
    }
    state.counters["credentials_bytes"] = static_cast<double>(credentials.size());
}
BENCHMARK(BM_WriteFiles)->Unit(benchmark::kMillisecond);

// Reading both files whole, as every write (profile.json) and read does.
void BM_ReadFiles(benchmark::State& state) {
    BenchAccount account;
    tq::write_vault(vault_key, secure_key, record_text(), account.context());
    for (auto _ : state) {
        benchmark::DoNotOptimize(tq::read_record(account.settings() / "credentials.json"));
        benchmark::DoNotOptimize(tq::read_record(account.settings() / "profile.json"));
    }
}
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);

}  // namespace
