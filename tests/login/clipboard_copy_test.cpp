/*
 * Tests the set_clipboard and gen_pass_clipboard commands through a HeadlessDriver fed JSON
 * command lines, with a clipboard that records each put and a wipe delay of 300 ms. A copy puts
 * its text, waits the delay, and puts an empty text before answering, so the answer arrives only
 * after the wipe. Answers come back as {"answer":...} or as {"no_answer":true} when the call ends
 * without one.
 */
#include "login/clipboard_copy.hpp"

#include "headless_driver.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace tq {
namespace {

using namespace std::chrono_literals;

// Keeps every text put on it, in order.
class RecordingClipboard final : public Clipboard {
public:
    // The mutex orders puts from copies that overlap in time, and texts() returns a copy taken
    // under the same lock.
    void put_text(const std::string& text) override {
        std::lock_guard guard(lock_);
        texts_.push_back(text);
    }
    [[nodiscard]] std::vector<std::string> texts() {
        std::lock_guard guard(lock_);
        return texts_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> texts_;
};

// A clipboard that refuses every text.
class RefusingClipboard final : public Clipboard {
public:
    // Throws on every put, which the command must turn into no answer.
    void put_text(const std::string&) override { throw std::runtime_error("held by another program"); }
};

class ClipboardCopy : public ::testing::Test {
protected:
    // A short delay keeps the tests quick. The same constant sets the driver's wipe delay and
    // bounds the elapsed time checked below.
    static constexpr auto wipe_after = 300ms;

    testing::TempFolder folder;
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    // The driver gets kernel randomness, the system clock, the recording clipboard and the wipe
    // delay.
    HeadlessDriver driver{folder.path(),
                          PlatformServices{.random = std::make_shared<KernelRandomSource>(),
                                           .clock = std::make_shared<SystemClock>(),
                                           .clipboard = clipboard},
                          command_table, CommandSettings{.clipboard_wipe_after = wipe_after}};
};

// The JSON escapes, including a surrogate pair, reach the clipboard as UTF-8 bytes. The answer is
// null and comes no sooner than wipe_after.
TEST_F(ClipboardCopy, TheAnswerComesAfterTheWipeWithTheSameCharacters) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.run_line(R"({"cmd":"set_clipboard","args":{"data":"caf\u00e9 \ud83d\ude00"}})"),
              R"({"answer":null})");
    EXPECT_GE(std::chrono::steady_clock::now() - start, wipe_after);
    EXPECT_EQ(clipboard->texts(), (std::vector<std::string>{"caf\xc3\xa9 \xf0\x9f\x98\x80", ""}));
}

// Copies are not coordinated: each wipe empties the clipboard, whatever a
// later copy put there.
TEST_F(ClipboardCopy, OverlappingCopiesEachWipeUnconditionally) {
    // Three requests with ids, the last one copying an empty text.
    std::istringstream input(R"({"cmd":"set_clipboard","args":{"data":"A"},"id":1})"
                             "\n"
                             R"({"cmd":"set_clipboard","args":{"data":"B"},"id":2})"
                             "\n"
                             R"({"cmd":"set_clipboard","args":{"data":""},"id":3})");
    std::ostringstream output;
    driver.run_lines(input, output, true);
    const auto texts = clipboard->texts();
    // Six puts means three copies and three wipes. The last three being empty shows that all three
    // copies landed before any wipe. All three still answer, each on its own line.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 3, texts.end()), (std::vector<std::string>{"", "", ""}));
    const std::string lines = output.str();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_EQ(lines.find("no_answer"), std::string::npos);
}

TEST_F(ClipboardCopy, AGeneratedPasswordIsCopiedButNeverAnswered) {
    // The request is JSON text escaped inside the data string. With length 12 the first put holds
    // 12 characters and the second wipes it, while the answer is "chk_tr" and never the password.
    const std::string request = R"({\"salt\":\"s\",\"complexity\":\"1\",\"length\":\"12\",\"pass\":\"0\"})";
    EXPECT_EQ(driver.run_line(R"({"cmd":"gen_pass_clipboard","args":{"data":")" + request + R"("}})"),
              R"({"answer":"chk_tr"})");
    const auto texts = clipboard->texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].size(), 12u);
    EXPECT_EQ(texts[1], "");
}

TEST_F(ClipboardCopy, ARequestThatGivesNoPasswordLeavesTheClipboardUntouched) {
    // Length 129 yields no password, so nothing is put, not even a wipe, and the call ends
    // unanswered.
    const std::string request = R"({\"salt\":\"s\",\"complexity\":\"1\",\"length\":\"129\",\"pass\":\"0\"})";
    EXPECT_EQ(driver.run_line(R"({"cmd":"gen_pass_clipboard","args":{"data":")" + request + R"("}})"),
              R"({"no_answer":true})");
    EXPECT_TRUE(clipboard->texts().empty());
}

// Both a missing clipboard and one that throws end the call with no answer.
TEST(ClipboardCopyWithout, AClipboardThatRefusesOrIsMissingEndsTheCallUnanswered) {
    testing::TempFolder folder;
    for (std::shared_ptr<Clipboard> clipboard :
         {std::shared_ptr<Clipboard>(), std::shared_ptr<Clipboard>(std::make_shared<RefusingClipboard>())}) {
        PlatformServices services = system_services();
        services.clipboard = clipboard;
        HeadlessDriver driver(folder.path(), services);
        EXPECT_EQ(driver.run_line(R"({"cmd":"set_clipboard","args":{"data":"x"}})"), R"({"no_answer":true})");
    }
}

}  // namespace
}  // namespace tq
