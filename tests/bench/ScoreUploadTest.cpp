// The score uploads that follow completed runs, as a server on loopback receives them.
#include "bench/ScoreUpload.h"
#include "api/BodySignature.h"
#include "bench/BenchmarkController.h"
#include "bench/DiskRun.h"
#include "bench/ScoreStore.h"
#include "support/BenchFixtures.h"
#include "support/EventWait.h"
#include "support/LoopbackHttpServer.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

// Parses the form-encoded body into Parameters, fully decoding each key and value.
Parameters received(const test::LoopbackHttpServer::Request& request) {
    Parameters fields;
    const QUrlQuery query(QString::fromUtf8(request.body));
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        fields.insert(key, value);
    }
    return fields;
}

// Sends the outcome's upload and waits for the server's answer.
bool sendAndWait(const RunOutcome& outcome, const UserDefaults& defaults) {
    // The callbacks capture the shared pointers by value, so the flags stay valid if a callback
    // fires after this function returns.
    auto answered = std::make_shared<bool>(false);
    auto accepted = std::make_shared<bool>(false);
    const bool sent = sendScoreUpload(
        outcome, defaults,
        [answered, accepted] {
            *accepted = true;
            *answered = true;
        },
        [answered](int, const QString&) { *answered = true; });
    // True only if the upload was sent, an answer came before waitUntil gave up, and that answer
    // was the success callback.
    return sent && test::waitUntil([answered] { return *answered; }) && *accepted;
}

} // namespace

TEST(ScoreUpload, EachCompletedRunOfTheAllTestSendsItsUpload) {
    test::TestBundle bundle;
    // Scripted 7z and memory_profiler tools produce the fixture reports that give CPU 12220/3666
    // and memory 20370.
    bundle.tool(QStringLiteral("7z"), test::sevenZipScript(test::roundSevenZipReports()));
    bundle.tool(QStringLiteral("memory_profiler"), test::memoryProfilerScript());
    // The CPU name, memory size and channel count appear in the uploaded fields.
    bundle.defaults.setString(StoredKeys::cpuName.name, QStringLiteral("Test CPU 3.2 GHz"));
    bundle.defaults.setInteger(StoredKeys::memSize.name, 16);
    bundle.defaults.setInteger(StoredKeys::memChannel.name, 2);
    test::RunRecorder recorder;
    {
        BenchmarkController controller(bundle.environment(), recorder);
        controller.setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& env) {
            return std::make_unique<DiskRun>(env, test::smallDiskPlan());
        });
        controller.startAll();
        ASSERT_TRUE(controller.waitUntilIdle(60s));
    }
    const std::vector<RunOutcome> outcomes = recorder.outcomes();
    // The outcomes arrive in the order CPU, memory, disk, matching own[].
    ASSERT_EQ(outcomes.size(), 3u);
    ASSERT_TRUE(outcomes[2].disk) << outcomes[2].reason.toStdString();
    const QString diskScore = QString::number(outcomes[2].disk->totalScore);

    // After the specified fields: the memory figures, and the single-core and overall scores that
    // let the server check the all-test sum (disk + 20370 + 12220 + 3666).
    const QString overall = QString::number(outcomes[2].disk->totalScore + 20370 + 15886);
    const Parameters own[3] = {
        {{"type", "1"}, {"singlecore", "3666"}, {"totalscore", "12220"}},
        {{"type", "2"},
         {"totalscore", "20370"},
         {"size", "16"},
         {"channel", "2"},
         {"memread", "20.500000"},
         {"memwrite", "18.250000"}},
        {{"type", "1"},
         {"cpuscore", "12220"},
         {"videoscore", "0"},
         {"memoryscore", "20370"},
         {"diskscore", diskScore},
         {"singlecore", "3666"},
         {"totalscore", overall}},
    };
    test::LoopbackHttpServer server;
    // Points the API base at the loopback server for this scope only.
    test::ScopedEnvironment base("TARVIK_API_BASE", server.baseAddress().toUtf8());
    for (size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(benchmarkKindName(outcomes[i].kind).toStdString());
        ASSERT_TRUE(sendAndWait(outcomes[i], bundle.defaults));
        // The last request is the one just sent.
        const auto request = server.requests().back();
        EXPECT_EQ(request.path, QStringLiteral("/mac/score/info.ashx"));
        Parameters fields = received(request);

        // The sign field covers only these five fields, so it is recomputed from them with
        // signParameters.
        const Parameters signedPart{{"type", fields.value("type")},
                                    {"uuid", fields.value("uuid")},
                                    {"nonce", fields.value("nonce")},
                                    {"time", fields.value("time")},
                                    {"ver", fields.value("ver")}};
        EXPECT_EQ(fields.value("sign"), Common::signParameters(signedPart));
        EXPECT_EQ(fields.value("nonce").size(), 10);
        EXPECT_FALSE(fields.value("time").isEmpty());
        // The device key signs the whole body, these figures included.
        EXPECT_TRUE(
            verifyBodySignature(request.path, fields, QByteArray::fromHex(fields.value(kPublicKeyField).toLatin1())));
        // The fields generated per request are checked for presence and then removed, so the
        // remainder can be compared exactly.
        for (const char* generated : {"uuid", "nonce", "time", "sign", kPublicKeyField, kBodySignatureField}) {
            EXPECT_TRUE(fields.contains(generated)) << generated;
            fields.remove(generated);
        }
        // Adds the fields common to all three uploads.
        Parameters expected = own[i];
        expected.insert("ver", "1.0.0");
        expected.insert("userid", "0");
        expected.insert("username", "N/A");
        expected.insert("cpuname", "Test CPU 3.2 GHz");
        expected.insert("fr", "macOS");
        EXPECT_EQ(fields, expected);
    }
    // One request per completed outcome.
    EXPECT_EQ(server.requestCount(), 3);
}

TEST(ScoreUpload, ARunThatDidNotCompleteSendsNothing) {
    test::TestBundle bundle;
    test::LoopbackHttpServer server;
    test::ScopedEnvironment base("TARVIK_API_BASE", server.baseAddress().toUtf8());
    for (const RunStatus status : {RunStatus::cancelled, RunStatus::failed}) {
        RunOutcome outcome;
        outcome.kind = BenchmarkKind::disk;
        outcome.status = status;
        // A disk result is present, so only the status can make the upload refuse.
        outcome.disk = DiskResult{};
        EXPECT_FALSE(scoreUploadParameters(outcome, bundle.defaults, RequestStamp{}));
        EXPECT_FALSE(sendScoreUpload(outcome, bundle.defaults));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(ScoreUpload, AGradedRunAddsItsGradeAndConditionsAndKeepsTheSpecifiedFields) {
    test::TestBundle bundle;
    RunOutcome outcome;
    outcome.kind = BenchmarkKind::memory;
    outcome.status = RunStatus::completed;
    outcome.memory = MemoryResult{20.5, 18.25, 20370, "Test CPU", 16, 2, "3200"};
    // A fixed stamp makes both parameter sets directly comparable.
    const RequestStamp stamp{QStringLiteral("uuid"), QStringLiteral("0123456789"), QStringLiteral("1700000000")};
    const Parameters plain = *scoreUploadParameters(outcome, bundle.defaults, stamp);

    outcome.assessment = RunAssessment{};
    outcome.assessment->grade = QStringLiteral("degraded");
    // The conditions text is 19 characters plus 400 'x's. The sent value is cut to 200 characters,
    // keeping its start.
    outcome.assessment->conditions = QStringLiteral("battery; others 3 %; ") + QString(400, u'x');
    Parameters graded = *scoreUploadParameters(outcome, bundle.defaults, stamp);
    EXPECT_EQ(graded.take(QStringLiteral("grade")), QStringLiteral("degraded"));
    const QString conditions = graded.take(QStringLiteral("conditions"));
    EXPECT_TRUE(conditions.startsWith(QStringLiteral("battery; others 3 %")));
    EXPECT_EQ(conditions.size(), 200);
    EXPECT_EQ(graded, plain); // every specified field, the signature included, as without the grade
}
