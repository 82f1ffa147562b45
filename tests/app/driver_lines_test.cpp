// The headless driver reading its calls from a file descriptor in large
// blocks: lines that span blocks, an empty line, a last line without a
// break.
#include "headless_driver.hpp"
#include "support/account_fixture.hpp"
#include "support/temp_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tq {
namespace {

std::string random_call(const std::string& count) {
    return compact(Json{{"cmd", "get_random"}, {"args", {{"data", count}}}});
}

TEST(DriverLines, LinesAreReadWholeAcrossBlocks) {
    testing::TempFolder folder;
    // Three and a half megabytes: the line spans several blocks.
    const std::string long_call = random_call(std::string((7u << 20) / 2, '7'));
    const std::string input =
        random_call("2") + "\n\n" + long_call + "\n" + random_call("4") + "\n" + long_call + "\n" + random_call("0");
    const auto path = folder.path() / "calls";
    std::ofstream(path, std::ios::binary) << input;

    HeadlessDriver driver(folder.path(), system_services());
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    std::ostringstream output;
    driver.run_lines(descriptor, output, false);
    ::close(descriptor);

    std::istringstream lines(output.str());
    std::vector<std::string> sizes;
    for (std::string line; std::getline(lines, line);) {
        const Json result = read_json_text(line);
        sizes.push_back(result.contains("answer") ? std::to_string(result["answer"].get<std::string>().size())
                                                  : compact(result));
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"2", testing::no_answer, "4", testing::no_answer, "0"}));
}

}  // namespace
}  // namespace tq
