/*
 * Checks which texts count as a single plain folder name, and how a grid size JSON value becomes
 * its grid file name.
 */
#include "core/account_paths.hpp"
#include "core/files.hpp"

#include <gtest/gtest.h>

namespace tq {
namespace {

using namespace std::string_literals;

TEST(PlainNameTest, OnlyOneNameWithoutStepsOrSlashes) {
    // Runs of dots longer than two, a backslash and a lone space all pass, so only the exact steps
    // . and .. are refused among dotted names.
    for (const std::string& name : {"abc"s, std::string(64, 'f'), "..."s, "a.b"s, "a\\b"s, " "s})
        EXPECT_TRUE(is_plain_name(name)) << name;
    // The last case keeps its embedded NUL because the s literal counts it, and any forward slash
    // fails, leading or trailing.
    for (const std::string& name : {""s, "."s, ".."s, "a/b"s, "/"s, "../x"s, "x/"s, "a\0"s})
        EXPECT_FALSE(is_plain_name(name)) << name;
}

TEST(GridFileNameTest, SizeTextThenMatrixJson) {
    EXPECT_EQ(grid_file_name(Json(5)), "5matrix.json");
    EXPECT_EQ(grid_file_name(Json(10)), "10matrix.json");
    EXPECT_EQ(grid_file_name(Json()), "nullmatrix.json");
    EXPECT_EQ(grid_file_name(Json(4.0)), "4.0matrix.json");
    EXPECT_EQ(grid_file_name(Json(-3)), "-3matrix.json");
    EXPECT_EQ(grid_file_name(Json::array({1, 2})), "[1,2]matrix.json");
    // Texts, arrays of texts and objects throw, while numbers, null and arrays of numbers put
    // their compact dump before matrix.json.
    for (const Json& size : {Json("5"), Json("../x"), Json::array({"a"}), Json{{"k", 1}}})
        EXPECT_THROW((void)grid_file_name(size), std::exception) << size.dump();
}

}  // namespace
}  // namespace tq
