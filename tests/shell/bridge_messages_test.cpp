#include "shell/bridge_messages.hpp"

#include <gtest/gtest.h>

namespace tq::testing {
namespace {

TEST(BridgeMessages, ReadsACall) {
    const auto message = parse_bridge_message(R"({"id":7,"call":"invoke","cmd":"get_random","args":{"data":"4"}})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->id, 7u);
    EXPECT_EQ(message->call, "invoke");
    EXPECT_EQ(message->command, "get_random");
    EXPECT_EQ(message->arguments, (Json{{"data", "4"}}));
}

TEST(BridgeMessages, LeavesOutMissingCommandAndArgumentsAsNull) {
    const auto message = parse_bridge_message(R"({"id":1,"call":"listFolder"})");
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->command.is_null());
    EXPECT_TRUE(message->arguments.is_null());
}

TEST(BridgeMessages, DropsTextsThatAreNoCall) {
    for (const char* text :
         {"", "not json", "[]", R"({"call":"invoke"})", R"({"id":-1,"call":"invoke"})", R"({"id":1.5,"call":"invoke"})",
          R"({"id":"1","call":"invoke"})", R"({"id":1})", R"({"id":1,"call":3})", "{\"id\":1,\"call\":\"\xff\"}"})
        EXPECT_FALSE(parse_bridge_message(text)) << text;
    const std::string deep_arguments = R"({"id":1,"call":"invoke","cmd":"get_sha256","args":{"data":)" +
                                       std::string(300000, '[') + std::string(300000, ']') + "}}";
    EXPECT_FALSE(parse_bridge_message(deep_arguments));
}

TEST(BridgeMessages, RepliesTravelAsOneAsciiStringLiteral) {
    EXPECT_EQ(answer_script(3, Json("ok")), R"(window.__TQ_REPLY__("{\"id\":3,\"answer\":\"ok\"}");)");
    EXPECT_EQ(answer_script(4, Json()), R"(window.__TQ_REPLY__("{\"id\":4,\"answer\":null}");)");
    EXPECT_EQ(error_script(5, "bad"), R"(window.__TQ_REPLY__("{\"id\":5,\"error\":\"bad\"}");)");
}

TEST(BridgeMessages, TextThatLooksLikeCodeStaysInsideTheLiteral) {
    const auto script = error_script(1, "\");alert(1);//\n\u2028</script>\\");
    EXPECT_EQ(script, R"(window.__TQ_REPLY__("{\"id\":1,\"error\":\"\\\");alert(1);//\\n\\u2028</script>\\\\\"}");)");
}

TEST(BridgeMessages, TextThatIsNotUtf8IsReplacedNotLost) {
    EXPECT_EQ(answer_script(2, Json("a\xff")), R"(window.__TQ_REPLY__("{\"id\":2,\"answer\":\"a\\ufffd\"}");)");
}

}  // namespace
}  // namespace tq::testing
