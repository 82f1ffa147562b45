/*
 * Checks reading a message the page posts and writing the reply sent back. A message is an
 * envelope with an id, a call name and a payload holding the call's own JSON as text. The command
 * and arguments are taken from that text. A message without a usable id and call is dropped, but
 * one whose payload cannot be read keeps its id and is marked unreadable, so it can still be
 * answered. Replies are JSON texts passed to a fixed script line.
 */
#include "shell/bridge_messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq::testing {
namespace {

// The envelope bridge.js posts around a call's own JSON text.
std::string posted(std::uint64_t id, const std::string& call, const std::string& payload) {
    // The payload goes in as a JSON string, not as an object, so a damaged payload still leaves
    // the envelope readable.
    return compact(Json{{"id", id}, {"call", call}, {"payload", payload}});
}

// cmd and args come from inside the payload text; args keeps its JSON form.
TEST(BridgeMessages, ReadsACall) {
    const auto message = parse_bridge_message(posted(7, "invoke", R"({"cmd":"get_random","args":{"data":"4"}})"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->id, 7u);
    EXPECT_EQ(message->call, "invoke");
    EXPECT_EQ(message->command, "get_random");
    EXPECT_EQ(message->arguments, (Json{{"data", "4"}}));
    EXPECT_FALSE(message->unreadable);
}

// Missing cmd and args are left null, not treated as errors, and the message is not marked
// unreadable.
TEST(BridgeMessages, LeavesOutMissingCommandAndArgumentsAsNull) {
    const auto message = parse_bridge_message(posted(1, "listFolder", "{}"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->command.is_null());
    EXPECT_TRUE(message->arguments.is_null());
}

// A negative, fractional or string id, a missing or non-string call, or a call name that is not
// valid UTF-8 drops the whole message.
TEST(BridgeMessages, DropsOnlyTextsWithoutIdAndCall) {
    for (const char* text :
         {"", "not json", "[]", R"({"call":"invoke"})", R"({"id":-1,"call":"invoke"})", R"({"id":1.5,"call":"invoke"})",
          R"({"id":"1","call":"invoke"})", R"({"id":1})", R"({"id":1,"call":3})", "{\"id\":1,\"call\":\"\xff\"}"})
        EXPECT_FALSE(parse_bridge_message(text)) << text;
}

// Each of these would leave the page's promise pending if it were dropped.
TEST(BridgeMessages, KeepsTheIdOfACallItCannotRead) {
    const std::string deep =
        R"({"cmd":"get_sha256","args":{"data":)" + std::string(200, '[') + std::string(200, ']') + "}}";
    // The cases include a missing payload, a non-object payload, nesting 200 arrays deep, a
    // cut-off object, a NUL followed by junk and an integer of 2^64, which exceeds uint64. The NUL
    // case passes the length 25 because the C-string constructor would stop at the NUL.
    for (const std::string& text : std::vector<std::string>{
             R"({"id":3,"call":"invoke"})", posted(3, "invoke", "not json"), posted(3, "invoke", "[]"),
             posted(3, "invoke", deep), posted(3, "invoke", R"({"cmd":"x",)"),
             posted(3, "invoke",
                    std::string(R"({"cmd":"get_random"})"
                                "\0junk",
                                25)),
             posted(3, "invoke", R"({"cmd":"get_sha512","args":{"data":[[18446744073709551616]]}})")}) {
        const auto message = parse_bridge_message(text);
        ASSERT_TRUE(message) << text;
        EXPECT_EQ(message->id, 3u);
        EXPECT_TRUE(message->unreadable) << text;
    }
}

// A lone escaped surrogate becomes U+FFFD, while a valid pair joins into one code point. An
// escaped backslash before "ud800" stays literal text.
TEST(BridgeMessages, ReadsAnEscapedSurrogateWithoutItsPartnerAsReplacement) {
    struct Case {
        const char* payload;
        const char* command;
    };
    const Case cases[] = {
        {R"({"cmd":"x\ud800"})", "x\uFFFD"},
        {R"({"cmd":"\udc00x"})", "\uFFFDx"},
        {R"({"cmd":"\ud800\ud800\udc00"})", "\uFFFD\U00010000"},
        {R"({"cmd":"\ud83d\ude00"})", "\U0001F600"},
        {R"({"cmd":"\\ud800"})", "\\ud800"},
        {R"({"cmd":"a\"\ud800"})", "a\"\uFFFD"},
        {R"({"cmd":"\u00e9\ud800"})", "\u00e9\uFFFD"},
    };
    for (const auto& [payload, command] : cases) {
        const auto message = parse_bridge_message(posted(1, "invoke", payload));
        ASSERT_TRUE(message && !message->unreadable) << payload;
        EXPECT_EQ(message->command, command) << payload;
    }
}

// A reply is a JSON text handed to the page as data: the script that
// carries it is the same for every reply.
TEST(BridgeMessages, RepliesAreJsonTextsOutsideTheScript) {
    // A reply holds either answer or error next to the id. An empty Json answer is written as
    // null.
    EXPECT_EQ(answer_reply(3, Json("ok")), R"({"id":3,"answer":"ok"})");
    EXPECT_EQ(answer_reply(4, Json()), R"({"id":4,"answer":null})");
    EXPECT_EQ(error_reply(5, "bad"), R"({"id":5,"error":"bad"})");
    // The script is the same for every reply and reads the reply as data, so no reply text is
    // built into code.
    EXPECT_EQ(std::string(reply_call), "window.__TQ_REPLY__(reply);");
}

// The quote, newline and backslash are escaped by the JSON writer. U+2028 and "</script>" stay as
// they are, and the text reads back unchanged.
TEST(BridgeMessages, TextThatLooksLikeCodeStaysData) {
    const std::string text = "\");alert(1);//\n\u2028</script>\\";
    const std::string reply = error_reply(1, text);
    EXPECT_EQ(reply, "{\"id\":1,\"error\":\"\\\");alert(1);//\\n\u2028</script>\\\\\"}");
    EXPECT_EQ(read_json_text(reply)["error"], text);
}

// The stray byte 0xFF becomes the UTF-8 form of U+FFFD, EF BF BD.
TEST(BridgeMessages, TextThatIsNotUtf8IsReplacedNotLost) {
    EXPECT_EQ(answer_reply(2, Json("a\xff")), "{\"id\":2,\"answer\":\"a\xef\xbf\xbd\"}");
}

}  // namespace
}  // namespace tq::testing
