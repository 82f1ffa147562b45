// The login's refusals and its use of the shared login state, through the
// real functions on a profile lived through the headless driver.
#include "login/image_grid_login.hpp"

#include "core/failure.hpp"
#include "core/files.hpp"
#include "login_life.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tq {
namespace {

using testing::login_request;
using testing::LoginLife;
using testing::picks;
using testing::slots_of;

const std::vector<std::string> grid = testing::grid_pictures(3, 2);
const std::vector<std::string> kept = {"kept secure key", "kept generator secret", "kept vault key", "{}"};

// Requests refused before any file is read. The profile requires the drive
// key and the stick holds it, so a lookup that ran would have recorded the
// drive in "usb_path".
TEST(ImageGridLoginRefusals, MalformedRequestsEndBeforeAnyFileIsRead) {
    LoginLife life(grid, 1);
    life.plug_key("STICK", std::string(1024, 'c'));
    testing::fill_slots(life.storage(), kept);
    const auto files = life.files();
    const std::string picture = grid[0];
    for (const std::string& request : {
             std::string("not json"),
             std::string(R"(["settings"])"),
             std::string(R"({"pass":[]})"),
             std::string(R"({"folder":1,"pass":[]})"),
             std::string(R"({"folder":"Settings","pass":[]})"),
             std::string(R"({"folder":"SWITCH","pass":[]})"),
             std::string(R"({"folder":"../dat/settings","pass":[]})"),
             std::string(R"({"folder":"settings/","pass":[]})"),
             std::string(R"({"folder":"settings"})"),
             std::string(R"({"folder":"settings","pass":"AAAA"})"),
             std::string(R"({"folder":"settings","pass":{"0":"AAAA"}})"),
             std::string(R"({"folder":"settings","pass":[1]})"),
             std::string(R"({"folder":"settings","pass":["AAAA",null]})"),
         }) {
        EXPECT_THROW((void)pass_gen_one(request, life.storage(), life.context()), CommandFailure) << request;
        EXPECT_EQ(slots_of(life.storage()), kept) << request;
        EXPECT_EQ(life.files(), files) << request;
    }
}

struct LaterRefusal {
    const char* name;
    std::function<void(LoginLife&)> prepare;
    std::string request;
};

void PrintTo(const LaterRefusal& refusal, std::ostream* os) { *os << refusal.name; }

void set_profile_key(LoginLife& life, const char* key, const Json& value) {
    Json profile = life.profile();
    profile[key] = value;
    life.write_profile(profile);
}

class LaterRefusals : public ::testing::TestWithParam<LaterRefusal> {};

// Refusals that come once the profile has been read, all before the key
// derivation: no answer, and every slot keeps its value.
TEST_P(LaterRefusals, EndWithoutAnswerAndKeepTheSlots) {
    LoginLife life(grid, 0);
    GetParam().prepare(life);
    testing::fill_slots(life.storage(), kept);
    EXPECT_THROW((void)pass_gen_one(GetParam().request, life.storage(), life.context()), CommandFailure);
    EXPECT_EQ(slots_of(life.storage()), kept);
}

const std::string four_picks = login_request("settings", picks(grid, {0, 1, 2, 3}));

INSTANTIATE_TEST_SUITE_P(
    ImageGridLogin, LaterRefusals,
    ::testing::Values(LaterRefusal{"NoPictureAndNoDriveKey", [](LoginLife&) {}, login_request("settings", {})},
                      LaterRefusal{"TenThousandAndOnePictures", [](LoginLife&) {},
                                   login_request("settings", std::vector<std::string>(10001, "AAAA"))},
                      LaterRefusal{"SetNewPassAText",
                                   [](LoginLife& life) { set_profile_key(life, "set_new_pass", "false"); }, four_picks},
                      LaterRefusal{"SetNewPassMissing",
                                   [](LoginLife& life) {
                                       Json profile = life.profile();
                                       profile.erase("set_new_pass");
                                       life.write_profile(profile);
                                   },
                                   four_picks},
                      LaterRefusal{"SetANumber", [](LoginLife& life) { set_profile_key(life, "set", 1); }, four_picks},
                      LaterRefusal{
                          "CredentialsMissing",
                          [](LoginLife& life) { std::filesystem::remove(life.settings() / "credentials.json"); },
                          four_picks},
                      LaterRefusal{"SwitchWithoutPendingCopy", [](LoginLife&) {},
                                   login_request("switch", picks(grid, {0, 1, 2, 3}))}),
    [](const ::testing::TestParamInfo<LaterRefusal>& info) { return std::string(info.param.name); });

// The lookup runs before the count of entries is checked, so its record of
// the drive stays although the login gives no answer.
TEST(ImageGridLoginRefusals, TooManyPicturesAfterTheLookupKeepTheDriveRecorded) {
    LoginLife life(grid, 1);
    life.plug_key("STICK", std::string(1024, 'c'));
    EXPECT_THROW((void)pass_gen_one(login_request("settings", std::vector<std::string>(10001, "AAAA")), life.storage(),
                                    life.context()),
                 CommandFailure);
    EXPECT_EQ(life.profile()["usb_path"], "D:");
}

TEST(ImageGridLogin, DriveKeyMissHandsTheSlotsBackAsTheyCame) {
    LoginLife life(grid, 1);
    const auto files = life.files();
    const LoginResult result = unlock_vault(login_request("settings", picks(grid, {0, 1, 2, 3})),
                                            {"secure", "generator", "vault", "state"}, life.context());
    EXPECT_EQ(result.answer, "usb_fail");
    EXPECT_EQ(result.slots.secure_key, "secure");
    EXPECT_EQ(result.slots.generator_secret, "generator");
    EXPECT_EQ(result.slots.vault_key, "vault");
    EXPECT_EQ(result.slots.login_state, "state");
    EXPECT_EQ(life.files(), files);
}

// The new grid of a change needs the current grid's login_state, left in
// slot 3 by the first step of the change in this process.
TEST(ImageGridLogin, NewGridOfAChangeWithoutTheFirstStepGivesNoAnswer) {
    LoginLife life(grid, 0);
    ASSERT_EQ(testing::parsed_answer(life.login("settings", picks(grid, {0, 1, 2, 3})))["mode"], "FIRST");
    ASSERT_EQ(life.call("new_pass_gen").substr(0, 10), R"({"answer":)");
    const std::vector<std::string> new_grid = testing::grid_pictures(3, 3);
    ASSERT_EQ(life.save_grid(new_grid, 0), testing::answer_line("success"));
    const auto files = life.files();
    for (const std::string& state : {std::string(), std::string("[1]"), std::string("not json")}) {
        const std::vector<std::string> slots = {"a", "b", "c", state};
        testing::fill_slots(life.storage(), slots);
        EXPECT_THROW(
            (void)pass_gen_one(login_request("switch", picks(new_grid, {0, 1, 2, 3})), life.storage(), life.context()),
            CommandFailure)
            << state;
        EXPECT_EQ(slots_of(life.storage()), slots);
        EXPECT_EQ(life.files(), files);
    }
}

}  // namespace
}  // namespace tq
