/*
 * Runs the random and digest commands through HeadlessDriver, using the system services and a
 * temporary folder. Each command goes in as a one-line JSON object with its text under args.data.
 * A successful reply carries an answer string, and refused input yields exactly
 * {"no_answer":true}.
 */
#include "headless_driver.hpp"
#include "support/temp_folder.hpp"
#include "support/test_services.hpp"
#include "vault/digests.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

class RandomCommandsTest : public ::testing::Test {
protected:
    // The data always goes in as a JSON string, even when it holds JSON or a number.
    [[nodiscard]] std::string call(const std::string& command, const std::string& data) {
        Json line = Json::object();
        line["cmd"] = command;
        line["args"]["data"] = data;
        return driver.run_line(compact(line));
    }

    testing::TempFolder folder;
    HeadlessDriver driver{folder.path(), system_services()};
};

TEST_F(RandomCommandsTest, GetRandomAnswersTheCountAskedFor) {
    const struct {
        const char* data;
        std::size_t length;
    } cases[] = {{"2048", 2048}, {"0", 0}, {"+16", 16}, {"0128", 128}, {"1", 1}};
    for (const auto& [data, length] : cases) {
        const Json reply = read_json_text(call("get_random", data));
        ASSERT_TRUE(reply.contains("answer")) << data;
        const std::string& answer = reply["answer"].get_ref<const std::string&>();
        EXPECT_EQ(answer.size(), length) << data;
        EXPECT_EQ(answer.find_first_not_of("0123456789abcdef"), std::string::npos) << data;
    }
}

TEST_F(RandomCommandsTest, GetRandomGivesNoAnswerToAnythingButACount) {
    // 2049 is one past 2048, the largest count answered above; 4294967296 and 99999999999 overflow
    // 32 bits.
    for (const char* data : {"2049", "-1", " 16", "16 ", "", "+", "++16", "0x10", "16a", "4294967296", "99999999999"}) {
        EXPECT_EQ(call("get_random", data), R"({"no_answer":true})") << '"' << data << '"';
    }
}

TEST_F(RandomCommandsTest, DigestCommandsAnswerTheStandardDigests) {
    EXPECT_EQ(call("get_sha256", R"(["abc"])"),
              R"({"answer":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"})");
    EXPECT_EQ(call("get_sha512", R"(["abc"])"),
              R"({"answer":"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a)"
              R"(2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"})");
}

TEST_F(RandomCommandsTest, DigestCommandsGiveNoAnswerToOtherInput) {
    for (const char* data : {"[1]", R"([["a"]])", "{}", "not json", "", R"("abc")", R"(["a"],)"}) {
        EXPECT_EQ(call("get_sha256", data), R"({"no_answer":true})") << data;
    }
    for (const char* data : {"[1]", "[null]", "{}", "not json", R"([{"a":1}])"}) {
        EXPECT_EQ(call("get_sha512", data), R"({"no_answer":true})") << data;
    }
}

TEST_F(RandomCommandsTest, DeeplyNestedDigestInputGivesNoAnswerInsteadOfACrash) {
    // 300000 nested brackets check that deeply nested input is refused rather than crashing, and
    // the sha256 call that follows shows the driver still answers afterwards.
    const std::string deep = "[" + std::string(300000, '[') + std::string(300000, ']') + "]";
    EXPECT_EQ(call("get_sha512", deep), R"({"no_answer":true})");
    EXPECT_EQ(call("get_sha256", R"(["a"])"), R"({"answer":")" + sha256_text_hex("a") + R"("})");
}

}  // namespace
}  // namespace tq
