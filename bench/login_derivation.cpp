// A login's key derivation against its two bare Argon2id runs, for 4, 9 and
// 16 pictures of 40,000 base64 characters. Reports the derivation time
// (manual time), the material building, the bare Argon2id pair, the
// derivation's other steps timed apart, their ratios to the pair and the
// peak resident memory of the process. On a loaded machine Argon2id's four
// threads vary by more than the other steps cost, so steps_over_argon2id is
// the steadier figure.

#include "core/json_text.hpp"
#include "login/argon2id.hpp"
#include "login/derivation_steps.hpp"
#include "login/login_keys.hpp"
#include "login/login_material.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string random_text(std::mt19937_64& generator, std::size_t length, std::string_view alphabet) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length, ' ');
    for (char& c : text) c = alphabet[pick(generator)];
    return text;
}

constexpr std::string_view base64_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view hex_alphabet = "0123456789abcdef";

tq::Json realistic_profile(std::mt19937_64& generator) {
    tq::Json profile = tq::Json::object();
    profile["sa"] = random_text(generator, 256, hex_alphabet);
    profile["mask_one"] = tq::BigInteger::from_hex(random_text(generator, 129, hex_alphabet)).decimal();
    profile["mask_two"] = tq::BigInteger::from_hex(random_text(generator, 129, hex_alphabet)).decimal();
    return profile;
}

std::span<const unsigned char> text_bytes(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The two Argon2id runs of a derivation with the same inputs, timed alone,
// and the derivation's other steps between and after them, timed apart.
struct SplitTimes {
    double argon2id_pair = 0;
    double other_steps = 0;
};

SplitTimes split_times(const tq::LoginKeys& keys, const tq::LoginMaterial& material, const tq::Json& profile) {
    SplitTimes times;
    auto start = Clock::now();
    tq::Argon2idTag first{};
    tq::argon2id_hash(keys.hash_one_done.magnitude_bytes(), text_bytes(tq::salt_input(profile)), first);
    times.argon2id_pair += seconds_since(start);

    start = Clock::now();
    benchmark::DoNotOptimize(tq::chain_picks_xor(first, material.full_chunk, material.piece_length));
    const std::string second_salt = tq::second_salt(first);
    times.other_steps += seconds_since(start);

    start = Clock::now();
    tq::Argon2idTag second{};
    tq::argon2id_hash(keys.hash_two_done.magnitude_bytes(), text_bytes(second_salt), second);
    times.argon2id_pair += seconds_since(start);

    start = Clock::now();
    benchmark::DoNotOptimize(tq::vault_key_of(first, second));
    benchmark::DoNotOptimize(tq::escaped_key(second));
    benchmark::DoNotOptimize(tq::escaped_key(first));
    times.other_steps += seconds_since(start);
    return times;
}

double peak_resident_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LoginDerivation(benchmark::State& state) {
    std::mt19937_64 generator(42);
    std::vector<std::string> entries;
    for (std::int64_t i = 0; i < state.range(0); ++i) entries.push_back(random_text(generator, 40000, base64_alphabet));
    const tq::Json profile = realistic_profile(generator);

    double material_total = 0, derivation_total = 0, argon2id_total = 0, steps_total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const tq::LoginMaterial material = tq::build_login_material(entries);
        material_total += seconds_since(start);
        start = Clock::now();
        const tq::LoginKeys keys =
            tq::derive_login_keys(material.hash_one_origin, profile, material.full_chunk, material.piece_length);
        const double derivation = seconds_since(start);
        state.SetIterationTime(derivation);
        const SplitTimes split = split_times(keys, material, profile);
        derivation_total += derivation;
        argon2id_total += split.argon2id_pair;
        steps_total += split.other_steps;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["material_ms"] = material_total / runs * 1000;
    state.counters["argon2id_pair_ms"] = argon2id_total / runs * 1000;
    state.counters["other_steps_ms"] = steps_total / runs * 1000;
    state.counters["derive_over_argon2id"] = derivation_total / argon2id_total;
    state.counters["steps_over_argon2id"] = steps_total / argon2id_total;
    state.counters["peak_rss_MiB"] = peak_resident_mib();
}

BENCHMARK(BM_LoginDerivation)->Arg(4)->Arg(9)->Arg(16)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The longest digest chain a derivation can run (one entry: 10000 rounds),
// the part of its own work that grows with the piece length.
void BM_LongestDigestChain(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tq::digest_chain("255", 10000));
    state.SetItemsProcessed(state.iterations() * 10001);
}

BENCHMARK(BM_LongestDigestChain)->Unit(benchmark::kMillisecond);

}  // namespace
