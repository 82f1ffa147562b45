#include "archive/backups.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using namespace std::chrono;

TEST(BackupStamp, WritesDigitsThenTheShortestExactFractionThenUtc) {
    const sys_seconds whole = sys_days{year{2023} / 11 / 15} + hours{12} + minutes{34} + seconds{56};
    const struct {
        system_clock::time_point moment;
        const char* stamp;
    } cases[] = {
        {whole, "20231115123456UTC"},
        {whole + milliseconds{120}, "20231115123456120UTC"},
        {whole + milliseconds{1}, "20231115123456001UTC"},
        {whole + microseconds{123456}, "20231115123456123456UTC"},
        {whole + nanoseconds{123456700}, "20231115123456123456700UTC"},
        {whole + nanoseconds{1}, "20231115123456000000001UTC"},
        {sys_days{year{2024} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + milliseconds{120}, "20240102030405120UTC"},
        {sys_days{year{1970} / 1 / 1}, "19700101000000UTC"},
        {sys_days{year{1970} / 1 / 1} - milliseconds{500}, "19691231235959500UTC"},
    };
    for (const auto& [moment, stamp] : cases) EXPECT_EQ(backup_stamp(moment), stamp);
}

}  // namespace
}  // namespace tq
