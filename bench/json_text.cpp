// The JSON unit's reader and compact writer against the library's own
// parse and dump, on a vault-shaped record: long hex and base64 texts, a
// few escaped and non-ASCII texts, small integers. Both sides give the same
// value and the same bytes; what differs is the time. The reader also reads
// an object of many keys, whose time should grow with the count, not with
// its square, and the writer writes a vault's text held as one string.
#include "core/json_text.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using tq::Json;

Json vault_shaped_record(int entries) {
    Json logins = Json::array();
    for (int n = 0; n < entries; ++n) {
        logins.push_back(Json{{"id", std::to_string(n)},
                              {"site", "example-" + std::to_string(n) + ".org"},
                              {"user", "n\xC3\xA4me \"" + std::to_string(n) + "\""},
                              {"passLength", 16},
                              {"encrypted",
                               {{"ciphertext", std::string(512, 'a')},
                                {"iv", std::string(24, 'b')},
                                {"tag", std::string(32, 'c')},
                                {"len", "256"}}},
                              {"image", std::string(2048, 'Q')}});
    }
    return Json{{"passwords", std::move(logins)}, {"notes", Json::array({"line\nbreak", "plain"})}};
}

const std::string& record_text() {
    static const std::string text = tq::compact(vault_shaped_record(2000));
    return text;
}

void ReadWithJsonText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tq::read_json_text(record_text()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record_text().size()));
}

void ReadWithLibrary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(record_text()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record_text().size()));
}

void WriteWithJsonText(benchmark::State& state) {
    const Json record = vault_shaped_record(2000);
    for (auto _ : state) benchmark::DoNotOptimize(tq::compact(record));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record_text().size()));
}

void WriteWithLibrary(benchmark::State& state) {
    const Json record = vault_shaped_record(2000);
    for (auto _ : state) benchmark::DoNotOptimize(record.dump());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record_text().size()));
}

// An opened vault's text held as one string, as a login's answer holds it:
// short texts and numbers, a quote every few bytes to escape.
const std::string& opened_vault_text() {
    static const std::string text = [] {
        Json logins = Json::array();
        for (int n = 0; n < 20000; ++n) {
            logins.push_back(Json{{"title", "Site " + std::to_string(n)},
                                  {"url", "https://login.example" + std::to_string(n) + ".org/account"},
                                  {"username", "user" + std::to_string(n) + "@mail.example"},
                                  {"uid", std::to_string(1000000 + n)},
                                  {"passLength", 16},
                                  {"pass", std::string(32, 'a')}});
        }
        return tq::compact(Json{{"passwords", std::move(logins)}});
    }();
    return text;
}

void WriteTextWithJsonText(benchmark::State& state) {
    const Json text(opened_vault_text());
    for (auto _ : state) benchmark::DoNotOptimize(tq::compact(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * opened_vault_text().size()));
}

void WriteTextWithLibrary(benchmark::State& state) {
    const Json text(opened_vault_text());
    for (auto _ : state) benchmark::DoNotOptimize(text.dump());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * opened_vault_text().size()));
}

// {"k0":0,"k1":1,...} with the given count of keys.
std::string many_keys_text(std::int64_t count) {
    std::string text = "{";
    for (std::int64_t n = 0; n < count; ++n) {
        if (n > 0) text += ',';
        text += "\"k" + std::to_string(n) + "\":" + std::to_string(n);
    }
    return text + "}";
}

void ReadManyKeys(benchmark::State& state) {
    const std::string text = many_keys_text(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(tq::read_json_text(text));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(ReadManyKeys)->RangeMultiplier(4)->Range(10'000, 160'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ReadWithJsonText)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWithLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteWithJsonText)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteWithLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteTextWithJsonText)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteTextWithLibrary)->Unit(benchmark::kMillisecond);
