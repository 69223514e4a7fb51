// Real hear messages recorded from the server, checked against what the
// players said.

#include "pelk/audio/coach_audio_sensor.h"

#include "coach/coach_audio_test_support.h"
#include "pelk/audio/audio_codec.h"
#include "pelk/param/server_param.h"
#include "pelk/trace/trace_reader.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

using namespace pelk;

namespace {

using SaidKey = std::tuple<long, std::string, int>;  // cycle, team, unum

// Reads said.jsonl: {"cycle": C, "team": "T", "side": "l", "unum": U, "msg": "M"}.
// The say-message alphabet has neither quotes nor backslashes, so the message
// runs from its opening quote to the last quote of the line.
std::map<SaidKey, std::string> readSaid(const std::string& path)
{
    // Keyed by cycle, team and number, so a player has one entry per cycle; a later line with the
    // same key replaces the text of the earlier one.
    std::map<SaidKey, std::string> said;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        long cycle = 0;
        char team[64] = "";
        int unum = 0;
        // The side is read with %*c, which stores nothing and is not counted, so a whole line
        // gives 3. The width 63 leaves room for the terminating zero in team[64].
        if (std::sscanf(line.c_str(), "{\"cycle\": %ld, \"team\": \"%63[^\"]\", \"side\": \"%*c\", "
                                      "\"unum\": %d",
                        &cycle, team, &unum) != 3) {
            ADD_FAILURE() << "unreadable said line: " << line;
            continue;
        }
        const std::string key = "\"msg\": \"";
        const std::size_t begin = line.find(key);
        // The message starts 8 characters after begin, the length of the key. An empty message has
        // its closing quote right there and gives a length of 0; if the last quote of the line is
        // the opening one, end is one less and the line is reported below.
        const std::size_t end = line.rfind('"');
        if (begin == std::string::npos || end < begin + key.size()) {
            ADD_FAILURE() << "no message in said line: " << line;
            continue;
        }
        said[SaidKey(cycle, team, unum)] =
            line.substr(begin + key.size(), end - begin - key.size());
    }
    return said;
}

// Runs the player hear lines of a coach trace through one sensor of team
// KESTRO_base with the coach's parsers, and checks each teammate message
// against what its sender said: the body, and what its items stored.
class TraceReplay {
public:
    // The parsers write into M_memory, which this object keeps a share of; that is how hear() can
    // see what the items of a message stored. The team name is set before the first message, since
    // it decides whose messages count as a teammate's.
    explicit TraceReplay(std::map<SaidKey, std::string> said) : M_said(std::move(said))
    {
        M_sensor.setTeamName("KESTRO_base");
        pelk_test::registerCoachParsers(M_sensor, M_memory);
    }

    // Goes through the trace in order. Server parameters are applied when they come up, so the
    // messages after them are decoded and checked with the server's ball speed limit; ServerParam
    // is one shared instance, and the values stay set after the run.
    void run(const std::string& trace_path)
    {
        pelk::TraceReader trace;
        ASSERT_TRUE(trace.open(trace_path)) << trace_path;
        while (trace.next()) {
            if (!trace.isServerMessage()) {
                continue;
            }
            const std::string& message = trace.text();
            if (message.compare(0, 14, "(server_param ") == 0) {
                ServerParam::instance().parse(message.c_str(), 13.0);
            } else if (message.compare(0, 6, "(hear ") == 0 &&
                       message.find(" (p ") != std::string::npos) {
                // A failed ASSERT inside hear() returns from hear() alone, so the replay goes on
                // with the next message and the counters miss whatever that one had not reached.
                hear(message, GameTime(trace.cycle(), 0));
            }
        }
    }

    int teammateMessages() const { return M_teammates; }
    int opponentMessages() const { return M_opponents; }
    int balls() const { return M_balls; }
    int waits() const { return M_waits; }

private:
    void hear(const std::string& message, const GameTime& time)
    {
        long cycle = 0;
        char team[64] = "";
        int unum = 0;
        ASSERT_EQ(std::sscanf(message.c_str(), "(hear %ld (p \"%63[^\"]\" %d", &cycle, team, &unum),
                  3)
            << message;
        // Taken before the parse, because an opponent's message is shown to be ignored by these
        // values being the same afterwards.
        const std::size_t stored_before = M_memory->ball().size() + M_memory->waitRequest().size();
        const std::size_t heard_before = M_sensor.teammateMessages().size();
        const GameTime heard_time = M_sensor.teammateMessageTime();

        M_sensor.parsePlayerMessage(message.c_str(), time);

        // The lookup uses the cycle written in the message, not the time passed in. A hear line
        // without an entry fails here, before it is counted for either team.
        const auto said = M_said.find(SaidKey(cycle, team, unum));
        ASSERT_NE(said, M_said.end()) << "nobody said " << message;
        const std::string& text = said->second;

        if (std::string(team) != "KESTRO_base") {
            ++M_opponents;
            EXPECT_EQ(M_sensor.teammateMessageTime(), heard_time) << message;
            EXPECT_EQ(M_sensor.teammateMessages().size(), heard_before) << message;
            EXPECT_EQ(M_memory->ball().size() + M_memory->waitRequest().size(), stored_before)
                << message;
            return;
        }

        ++M_teammates;
        ASSERT_FALSE(M_sensor.teammateMessages().empty()) << message;
        EXPECT_EQ(M_sensor.teammateMessageTime(), time);
        EXPECT_EQ(M_sensor.teammateMessages().back().sender, unum) << message;
        EXPECT_EQ(M_sensor.teammateMessages().back().message, text) << message;

        // pos steps over the items in the text. "wbABCDE" has a wait request, so pos becomes 1 and
        // the size must be 1 + 6; "bABCDE" leaves pos at 0 and must have 6 characters; a bare "w"
        // ends here, as pos equals the size.
        std::size_t pos = 0;
        if (text.compare(0, 1, "w") == 0) {
            ++M_waits;
            ASSERT_FALSE(M_memory->waitRequest().empty()) << message;
            EXPECT_EQ(M_memory->waitRequest().back(), unum) << message;
            EXPECT_EQ(M_memory->waitRequestTime(), time) << message;
            pos = 1;
        }
        if (pos < text.size()) {
            ASSERT_EQ(text.size(), pos + 6) << "unexpected form: " << text;
            ASSERT_EQ(text[pos], 'b') << text;
            ++M_balls;
            ASSERT_FALSE(M_memory->ball().empty()) << message;
            const HeardBall& ball = M_memory->ball().back();
            EXPECT_EQ(ball.sender, unum) << message;
            EXPECT_EQ(M_memory->ballTime(), time) << message;

            // Written back, the decoded ball gives the characters said (of
            // the 31 bits the form holds; a random text may set a 32nd).
            const AudioCodec& codec = AudioCodec::instance();
            // Comparing characters avoids a tolerance for the rounding of the coded position and
            // velocity: the decoded values must fall back onto the same code. The five characters
            // after the 'b' are the whole code.
            const std::string coded = text.substr(pos + 1);
            std::int64_t value = 0;
            ASSERT_TRUE(codec.decodeStrToInt64(coded, &value));
            std::string expected;
            ASSERT_TRUE(codec.encodeInt64ToStr(value & 0x7fffffff, 5, expected));
            std::string rewritten;
            ASSERT_TRUE(codec.encodePosVelToStr5(ball.pos, ball.vel, rewritten));
            EXPECT_EQ(rewritten, expected) << message;
            EXPECT_LE(std::abs(ball.pos.x), 52.5 + 1e-9);
            EXPECT_LE(std::abs(ball.pos.y), 34.0 + 1e-9);
            EXPECT_LE(std::abs(ball.vel.x), ServerParam::instance().ballSpeedMax() + 1e-9);
        }
    }

    std::map<SaidKey, std::string> M_said;
    std::shared_ptr<AudioMemory> M_memory = std::make_shared<AudioMemory>();
    CoachAudioSensor M_sensor;
    int M_teammates = 0;
    int M_opponents = 0;
    int M_balls = 0;
    int M_waits = 0;
};

std::string tracesDir()
{
    // The first folder that exists wins; an empty string tells the caller that neither does.
    for (const std::string& dir : {std::string(TEST_DATA_DIR) + "/../../../shared/traces",
                                  std::string("/work/shared/traces")}) {
        if (std::filesystem::is_directory(dir)) {
            return dir;
        }
    }
    return std::string();
}

}  // namespace

TEST(CoachAudioSensorTraceTest, EveryTeammateMessageOfTheSampleDecodesToWhatWasSaid)
{
    const std::string dir = std::string(TEST_DATA_DIR) + "/coach/";
    TraceReplay replay(readSaid(dir + "said-sample.jsonl"));
    pelk_test::OutputCapture capture;
    replay.run(dir + "hear-sample-KESTRO_base-coachMAT.log");

    EXPECT_EQ(capture.err(), "");
    EXPECT_DOUBLE_EQ(ServerParam::instance().ballSpeedMax(), 3.0) << "the trace's own value";
    EXPECT_EQ(replay.teammateMessages(), 88);
    EXPECT_EQ(replay.opponentMessages(), 88);
    // 24 messages are a bare wait request, 33 a bare ball and 31 carry both, which adds up to the
    // 88 teammate messages.
    EXPECT_EQ(replay.waits(), 24 + 31);
    EXPECT_EQ(replay.balls(), 33 + 31);
}

TEST(CoachAudioSensorTraceTest, AWholeRecordedMatchIsHeardWithoutAnError)
{
    const std::string dir = tracesDir();
    if (dir.empty()) {
        GTEST_SKIP() << "no recorded traces on this machine";
    }
    const std::string match = dir + "/match-v13-full/";
    const std::map<SaidKey, std::string> said = readSaid(match + "said.jsonl");
    int said_by_us = 0;
    for (const auto& entry : said) {
        said_by_us += std::get<1>(entry.first) == "KESTRO_base" ? 1 : 0;
    }

    TraceReplay replay(said);
    pelk_test::OutputCapture capture;
    replay.run(match + "KESTRO_base-coachMAT.log");

    EXPECT_EQ(capture.err(), "");
    // Without this lower bound an empty said.jsonl and a trace without player messages would
    // satisfy the equalities below with 0 on both sides.
    EXPECT_GT(said_by_us, 1000);
    EXPECT_EQ(replay.teammateMessages(), said_by_us);
    EXPECT_EQ(replay.teammateMessages() + replay.opponentMessages(), static_cast<int>(said.size()));
}
