/*
 * Answers the server's HTTP requests and writes one log line for each. route chooses a handler by
 * method and path: registered extra routes first, then the two signed POST endpoints behind a
 * per-address limit, the two rank pages, the operator's quarantine list, the ScoreApi paths, and
 * otherwise 404. A signed POST passes through readForm, the RequestChecker, authenticate (body
 * signature and device key binding), the per-device limit and, for scores, the plausibility checks
 * and judge, before the store writes it and finish turns the result into a JSON answer. Routes
 * keeps the bound-key and model-sample caches under one mutex, because handle may run on many
 * threads.
 */
#include "server/RequestHandler.h"

#include "api/BodySignature.h"
#include "server/Plausibility.h"
#include "server/RankPage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvik::server {

namespace {

// Old nonces are pruned at most once every 60 seconds, whichever request thread gets there first.
constexpr qint64 kNoncePruneInterval = 60;
constexpr int kModelSampleDevices = 500;
constexpr int kQuarantineListLength = 500;
// A model's distribution moves slowly: one look at the store serves this long.
constexpr auto kModelSampleLifetime = std::chrono::seconds(30);
// Both caches are cleared wholesale when they reach these sizes, which bounds their memory without
// any eviction order.
constexpr qsizetype kModelSampleCacheSize = 10'000;
constexpr qsizetype kBoundKeyCacheSize = 200'000;

const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");

// Maps each refusal code to its HTTP status; the five authentication refusals all share 403. A
// value outside the enum falls back to 400.
int httpStatus(Refusal code) {
    switch (code) {
    case Refusal::NotFound:
        return 404;
    case Refusal::Malformed:
        return 400;
    case Refusal::BadSignature:
    case Refusal::StaleTime:
    case Refusal::Unsigned:
    case Refusal::KeyMismatch:
        return 403;
    case Refusal::Replayed:
        return 409;
    case Refusal::TooLarge:
        return 413;
    case Refusal::Implausible:
        return 422;
    case Refusal::RateLimited:
        return 429;
    case Refusal::StorageFailed:
        return 500;
    case Refusal::Unavailable:
        return 503;
    }
    return 400;
}

// Client text in the log line: one printable line of bounded length.
QString printable(const QByteArray& text) {
    // The first 200 bytes are kept and each C0 control or DEL becomes "?", so a client cannot add
    // lines to the log or stretch one without limit.
    QString out = QString::fromUtf8(text.left(200));
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = u'?';
        }
    }
    return out;
}

// The indices follow ScoreUpload's order: CpuUpload, MemoryUpload, then AllTestUpload.
const char* kindName(const ScoreUpload& upload) {
    switch (upload.index()) {
    case 0:
        return "cpu";
    case 1:
        return "memory";
    default:
        return "alltest";
    }
}

const Envelope& envelopeOf(const ScoreUpload& upload) {
    return std::visit([](const auto& record) -> const Envelope& { return record.envelope; }, upload);
}

const QString& cpunameOf(const ScoreUpload& upload) {
    return std::visit([](const auto& record) -> const QString& { return record.cpuname; }, upload);
}

// Compares without an early exit, so the time taken says nothing about how much matched.
bool sameSecret(const QByteArray& given, const QByteArray& expected) {
    // The size check returns early; only the bytes themselves are compared in constant time.
    if (given.size() != expected.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

// What authenticating a request found out: refused, or accepted and whether it may be ranked.
struct Authenticated {
    // When refused is empty, signedByDevice tells whether the device's bound key signed the body,
    // which judge requires before a result may be ranked.
    std::optional<Refused> refused;
    bool signedByDevice = false;
};

} // namespace

class RequestHandler::Routes final {
public:
    Routes(ScoreDatabase& store, const ServerSettings& settings)
        : m_store(store)
        , m_settings(settings)
        , m_checker(settings.keys, settings.timeWindowSeconds)
        , m_perDevice(settings.perDevice)
        , m_perAddress(settings.perAddress) {}

    // Order: form, field and signature checks, then key authentication, then the per-device limit,
    // then the store, which also catches a reused nonce. A device report has no standing, so a
    // stored one is answered "ok".
    HttpResponse deviceReport(const HttpRequest& request, RequestNote& note) {
        note.kind = "device";
        Parameters fields;
        if (auto refused = readForm(request, fields)) {
            return refuse(note, *refused);
        }
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto checked = m_checker.checkDeviceReport(fields, now);
        if (const auto* refused = std::get_if<Refused>(&checked)) {
            return refuse(note, *refused);
        }
        const auto& report = std::get<DeviceReport>(checked);
        const Authenticated auth = authenticate(request, fields, report.envelope, now);
        if (auth.refused) {
            return refuse(note, *auth.refused);
        }
        if (auto refused = limitDevice(request, report.envelope)) {
            return refuse(note, *refused);
        }
        forgetOldNonces(now);
        return finish(note, m_store.storeDeviceReport(report, now), {});
    }

    HttpResponse score(const HttpRequest& request, RequestNote& note) {
        note.kind = "score";
        Parameters fields;
        if (auto refused = readForm(request, fields)) {
            return refuse(note, *refused);
        }
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto checked = m_checker.checkScoreUpload(fields, now);
        if (const auto* refused = std::get_if<Refused>(&checked)) {
            return refuse(note, *refused);
        }
        const auto& upload = std::get<ScoreUpload>(checked);
        // The note's kind narrows from "score" to "cpu", "memory" or "alltest" once the upload is
        // parsed.
        note.kind = kindName(upload);
        const Envelope& envelope = envelopeOf(upload);
        const Authenticated auth = authenticate(request, fields, envelope, now);
        if (auth.refused) {
            return refuse(note, *auth.refused);
        }
        if (auto refused = limitDevice(request, envelope)) {
            return refuse(note, *refused);
        }
        // An impossible result is refused outright and never stored; a merely suspicious one is
        // stored but held back by judge.
        if (const auto doubt = impossibility(upload)) {
            return refuse(note, {Refusal::Implausible, doubt->code + QStringLiteral(": ") + doubt->message});
        }
        const ResultStanding standing = judge(upload, auth);
        forgetOldNonces(now);
        return finish(note, m_store.storeScore(upload, now, standing), standing);
    }

    HttpResponse rankPage(const HttpRequest& request, RankTheme theme, RequestNote& note) {
        note.kind = theme == RankTheme::Night ? "night" : "light";
        // Asks the store for 2 * kRankBoardLength, that is 20 entries per board.
        const auto ranking = m_store.ranking(2 * kRankBoardLength);
        HttpResponse response;
        response.contentType = kHtml;
        response.headers.emplaceBack("Cache-Control", "no-store");
        // The page's language follows the Accept-Language header, so caches must keep the answers
        // apart.
        response.headers.emplaceBack("Vary", "Accept-Language");
        // A failed read gives a short static page with status 500 rather than a JSON answer, since
        // the requester is a browser view.
        if (!ranking) {
            response.status = 500;
            response.body = "<!DOCTYPE html><title>Tarvik</title><p>The ranking cannot be read right now.</p>";
            return response;
        }
        response.body = renderRankPage(*ranking, theme, QDateTime::currentDateTimeUtc(),
                                       pageLanguageFor(request.header("accept-language")));
        return response;
    }

    HttpResponse quarantineList(const HttpRequest& request, RequestNote& note) {
        note.kind = "admin";
        // Without a configured token the list answers exactly as an unknown path does.
        if (m_settings.adminToken.isEmpty()) {
            return refuse(note, {Refusal::NotFound, QStringLiteral("no such page")});
        }
        // The whole header must equal "Bearer " plus the token byte for byte; the scheme is
        // case-sensitive here.
        const QByteArray expected = "Bearer " + m_settings.adminToken.toUtf8();
        if (!sameSecret(request.header("authorization"), expected)) {
            HttpResponse response =
                answer(note, 401, int(Refusal::BadSignature), QStringLiteral("admin token required"));
            response.headers.emplaceBack("WWW-Authenticate", "Bearer");
            return response;
        }
        const auto list = m_store.quarantined(kQuarantineListLength);
        if (!list) {
            return refuse(note, {Refusal::StorageFailed, QStringLiteral("could not read the store")});
        }
        QJsonArray results;
        for (const QuarantinedResult& result : *list) {
            results.append(QJsonObject{{"id", result.id},
                                       {"kind", result.kind},
                                       {"uuid", result.uuid},
                                       {"cpuname", result.cpuname},
                                       {"score", result.score},
                                       {"reason", result.reason},
                                       {"grade", result.grade},
                                       {"received", result.receivedAt}});
        }
        // The body starts as the usual {"code":1,"msg":"ok"} object and gains a "results" array.
        HttpResponse response = answer(note, 200, 1, QStringLiteral("ok"));
        QJsonObject body = QJsonDocument::fromJson(response.body).object();
        body.insert(QStringLiteral("results"), results);
        response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        response.headers.emplaceBack("Cache-Control", "no-store");
        return response;
    }

    std::optional<Refused> limitAddress(const HttpRequest& request) {
        if (!m_perAddress.allow(request.remoteAddress)) {
            return Refused{Refusal::RateLimited, QStringLiteral("too many requests from this address")};
        }
        return std::nullopt;
    }

private:
    std::optional<Refused> readForm(const HttpRequest& request, Parameters& fields) {
        // Only the start is compared after trimming and lower-casing, so
        // "application/x-www-form-urlencoded; charset=UTF-8" is accepted.
        const QByteArray type = request.header("content-type").trimmed().toLower();
        if (!type.startsWith("application/x-www-form-urlencoded")) {
            return Refused{Refusal::Malformed, QStringLiteral("body must be application/x-www-form-urlencoded")};
        }
        auto parsed = parseFormBody(request.body);
        if (const auto* refused = std::get_if<Refused>(&parsed)) {
            return *refused;
        }
        fields = std::get<Parameters>(std::move(parsed));
        return std::nullopt;
    }

    // The whole-body signature and the device's key: a device is bound to the first key that
    // signs for it, and from then on only that key speaks for it.
    Authenticated authenticate(const HttpRequest& request, const Parameters& fields, const Envelope& envelope,
                               qint64 now) {
        if (envelope.bodySigned) {
            // The signature is checked against the request path and the decoded fields with the
            // key the request itself carries; binding that key to the device comes next.
            if (!verifyBodySignature(QString::fromUtf8(request.path), fields, envelope.publicKey)) {
                return {Refused{Refusal::BadSignature, QStringLiteral("body signature does not match")}};
            }
            // A signed request without a uuid is accepted but counts as not signed by the device,
            // so its results are never ranked.
            if (envelope.uuid.isEmpty()) {
                return {std::nullopt, false};
            }
            KeyLookup bound = boundKey(envelope.uuid);
            // No key is bound yet: the store binds this one. The lookup it returns is what gets
            // compared below, so if the device was bound concurrently to another key, the request
            // is refused rather than accepted.
            if (bound.ok && bound.key.isEmpty()) {
                bound = m_store.bindDeviceKey(envelope.uuid, envelope.publicKey, now);
                remember(envelope.uuid, bound);
            }
            if (!bound.ok) {
                return {Refused{Refusal::Unavailable, QStringLiteral("device keys cannot be read right now")}};
            }
            if (!sameSecret(bound.key, envelope.publicKey)) {
                return {Refused{Refusal::KeyMismatch, QStringLiteral("this device is bound to another key")}};
            }
            return {std::nullopt, true};
        }
        const KeyLookup bound = boundKey(envelope.uuid);
        if (!bound.ok) {
            return {Refused{Refusal::Unavailable, QStringLiteral("device keys cannot be read right now")}};
        }
        // A device that has a bound key may no longer send unsigned requests, so its results
        // cannot be sent in its name without that key.
        if (!bound.key.isEmpty()) {
            return {Refused{Refusal::KeyMismatch, QStringLiteral("this device signs its requests with its key")}};
        }
        if (!m_settings.acceptUnsigned) {
            return {Refused{Refusal::Unsigned, QStringLiteral("requests must carry the device's body signature")}};
        }
        return {std::nullopt, false};
    }

    // A binding never changes once made, so the ones seen are kept in memory (up to a bound).
    KeyLookup boundKey(const QString& uuid) {
        {
            // Only the cache lookup holds the lock; the store read below runs outside it, so two
            // threads may read the same uuid at once, which does no harm.
            std::lock_guard lock(m_cacheMutex);
            const auto it = m_boundKeys.constFind(uuid);
            if (it != m_boundKeys.cend()) {
                return KeyLookup{true, it.value()};
            }
        }
        const KeyLookup found = m_store.deviceKey(uuid);
        remember(uuid, found);
        return found;
    }

    void remember(const QString& uuid, const KeyLookup& bound) {
        // Failed reads and unbound devices are not cached, so a binding made later is seen on the
        // next request.
        if (!bound.ok || bound.key.isEmpty()) {
            return;
        }
        std::lock_guard lock(m_cacheMutex);
        if (m_boundKeys.size() >= kBoundKeyCacheSize) {
            m_boundKeys.clear();
        }
        m_boundKeys.insert(uuid, bound.key);
    }

    // The model's recent ranked figures on a board. Once the model has enough devices to judge by,
    // a sample serves for 30 s; before that it is read each time, so the first judgements come
    // as soon as the fifth device is known.
    std::optional<QList<qint64>> modelFigures(Board board, const QString& model) {
        // The cache key joins the board number and the model, for example "2|" followed by the
        // model name for CpuSingle.
        const QString key = QString::number(int(board)) + u'|' + model;
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(m_cacheMutex);
            const auto it = m_modelSamples.constFind(key);
            if (it != m_modelSamples.cend() && now - it->readAt < kModelSampleLifetime) {
                return it->scores;
            }
        }
        const auto sample = m_store.modelSample(board, model, kModelSampleDevices);
        if (!sample) {
            return std::nullopt;
        }
        // Samples smaller than outlierMinimumDevices are not cached, so each new device of a young
        // model is judged against a fresh read.
        if (sample->scores.size() >= m_settings.outlierMinimumDevices) {
            std::lock_guard lock(m_cacheMutex);
            if (m_modelSamples.size() >= kModelSampleCacheSize) {
                m_modelSamples.clear();
            }
            m_modelSamples.insert(key, CachedSample{now, sample->scores});
        }
        return sample->scores;
    }

    std::optional<Refused> limitDevice(const HttpRequest& request, const Envelope& envelope) {
        // A request without a uuid is limited by its address instead, prefixed with "@".
        const QString key = envelope.uuid.isEmpty() ? QStringLiteral("@") + request.remoteAddress : envelope.uuid;
        if (!m_perDevice.allow(key)) {
            return Refused{Refusal::RateLimited, QStringLiteral("too many requests from this device")};
        }
        return std::nullopt;
    }

    // Ranked only when signed by the device's key, graded valid (or not graded) by the client, and
    // nothing about it calls for an operator's look.
    ResultStanding judge(const ScoreUpload& upload, const Authenticated& auth) {
        ResultStanding standing;
        const Envelope& envelope = envelopeOf(upload);
        // Ranking needs the device's key signature and a grade that is empty or "valid"; any other
        // grade keeps the result stored but unranked.
        standing.ranked = auth.signedByDevice && (envelope.grade.isEmpty() || envelope.grade == u"valid");
        // A suspicion always quarantines, even a result that was already unranked, so its reason
        // reaches the operator's list.
        if (const auto doubt = suspicion(upload)) {
            standing.ranked = false;
            standing.quarantineReason = doubt->code;
            return standing;
        }
        const QString& model = cpunameOf(upload);
        // Unranked results and unnamed models skip the outlier check, as does the literal model
        // "Unknow".
        if (!standing.ranked || model.isEmpty() || model == u"Unknow") {
            return standing;
        }
        for (const auto& [board, figure] : boardFigures(upload)) {
            const auto sample = modelFigures(board, model);
            // A board whose sample cannot be read is skipped rather than refusing; the first board
            // far from its model quarantines the result.
            if (sample &&
                farFromModel(figure, *sample, m_settings.outlierMinimumDevices, m_settings.outlierThreshold)) {
                standing.ranked = false;
                standing.quarantineReason = QStringLiteral("outlier-model-median");
                break;
            }
        }
        return standing;
    }

    void forgetOldNonces(qint64 now) {
        qint64 last = m_lastNoncePrune.load();
        // compare_exchange_strong lets exactly one thread claim each interval and run the prune.
        // Since m_lastNoncePrune starts at 0, the first request prunes.
        if (now - last >= kNoncePruneInterval && m_lastNoncePrune.compare_exchange_strong(last, now)) {
            m_store.forgetNoncesBefore(now - m_settings.timeWindowSeconds);
        }
    }

    HttpResponse finish(RequestNote& note, StoreResult result, const ResultStanding& standing) {
        switch (result) {
        case StoreResult::Stored:
            // A stored result still answers code 1 and status 200; only the message tells whether
            // it was ranked or held for review.
            if (!standing.quarantineReason.isEmpty()) {
                return answer(note, 200, 1, QStringLiteral("stored; held for review: ") + standing.quarantineReason);
            }
            return answer(note, 200, 1, standing.ranked ? QStringLiteral("ok") : QStringLiteral("stored; not ranked"));
        case StoreResult::Replayed:
            return refuse(note, {Refusal::Replayed, QStringLiteral("nonce already used")});
        case StoreResult::Failed:
            break;
        }
        return refuse(note, {Refusal::StorageFailed, QStringLiteral("could not store the request")});
    }

    ScoreDatabase& m_store;
    const ServerSettings& m_settings;
    RequestChecker m_checker;
    RateLimiter m_perDevice;
    RateLimiter m_perAddress;
    // Seconds since the epoch of the last prune, shared by all request threads.
    std::atomic<qint64> m_lastNoncePrune{0};

    struct CachedSample {
        std::chrono::steady_clock::time_point readAt;
        QList<qint64> scores;
    };
    std::mutex m_cacheMutex;
    QHash<QString, QByteArray> m_boundKeys;
    QHash<QString, CachedSample> m_modelSamples;
};

// Routes keeps references to m_store and m_settings, so it depends on those members being
// initialised before it and outliving it.
RequestHandler::RequestHandler(ScoreDatabase& store, ServerSettings settings, LogSink log)
    : m_store(store)
    , m_settings(std::move(settings))
    , m_log(std::move(log))
    , m_routes(std::make_unique<Routes>(m_store, m_settings))
    , m_api(store) {}

RequestHandler::~RequestHandler() = default;

void RequestHandler::addRoute(const QByteArray& method, const QByteArray& path, Route route) {
    // Extra routes are keyed as "METHOD path", the same form that route builds to look them up.
    m_extraRoutes.insert(method + ' ' + path, std::move(route));
}

HttpResponse RequestHandler::answer(RequestNote& note, int status, int code, const QString& message) {
    note.code = code;
    note.message = message;
    HttpResponse response;
    response.status = status;
    response.contentType = kJson;
    response.body = QJsonDocument(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("msg"), message}})
                        .toJson(QJsonDocument::Compact);
    return response;
}

HttpResponse RequestHandler::refuse(RequestNote& note, const Refused& refused) {
    return answer(note, httpStatus(refused.code), int(refused.code), refused.message);
}

HttpResponse RequestHandler::route(const HttpRequest& request, RequestNote& note) {
    // Extra routes are looked up before any built-in path, so they can take over a path the server
    // already serves.
    const auto extra = m_extraRoutes.constFind(request.method + ' ' + request.path);
    if (extra != m_extraRoutes.cend()) {
        return extra.value()(request, note);
    }
    const bool post = request.method == "POST";
    // HEAD goes to the same handlers as GET.
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (post && (request.path == "/mac/config/info.ashx" || request.path == "/mac/score/info.ashx")) {
        // The per-address limit runs before the body is parsed, so a flood costs little work. The
        // note's kind is set here because the refused request never reaches the route that would
        // set it.
        if (auto refused = m_routes->limitAddress(request)) {
            note.kind = request.path == "/mac/score/info.ashx" ? "score" : "device";
            return refuse(note, *refused);
        }
        return request.path == "/mac/score/info.ashx" ? m_routes->score(request, note)
                                                      : m_routes->deviceReport(request, note);
    }
    if (get && request.path == "/rank/index.asp") {
        return m_routes->rankPage(request, RankTheme::Light, note);
    }
    if (get && request.path == "/rank/index_night.asp") {
        return m_routes->rankPage(request, RankTheme::Night, note);
    }
    if (get && request.path == "/admin/quarantine") {
        return m_routes->quarantineList(request, note);
    }
    if (ScoreApi::serves(request.path)) {
        note.kind = "api";
        return m_api.handle(request);
    }
    return refuse(note, {Refusal::NotFound, QStringLiteral("no such page")});
}

HttpResponse RequestHandler::handle(const HttpRequest& request) {
    RequestNote note;
    HttpResponse response;
    // Any std::exception from routing becomes a 500 JSON answer, and the request is still logged.
    try {
        response = route(request, note);
    } catch (const std::exception&) {
        response = answer(note, 500, int(Refusal::StorageFailed), QStringLiteral("internal error"));
    }
    log(request, response, note);
    return response;
}

HttpResponse RequestHandler::transportError(const HttpRequest& request, int status) {
    RequestNote note;
    HttpResponse response;
    switch (status) {
    // 408 and 431 keep their own HTTP status while carrying refusal codes whose usual status
    // differs; 413 and 503 map directly. Any other status passes through with code Malformed.
    case 408:
        response = answer(note, 408, int(Refusal::Malformed),
                          QStringLiteral("request not complete within %1 s").arg(m_settings.requestDeadlineSeconds));
        break;
    case 413:
        response =
            refuse(note, {Refusal::TooLarge, QStringLiteral("body larger than %1 bytes").arg(m_settings.maxBodyBytes)});
        break;
    case 431:
        response = answer(note, 431, int(Refusal::TooLarge), QStringLiteral("headers too large"));
        break;
    case 503:
        response = refuse(note, {Refusal::Unavailable, QStringLiteral("server busy")});
        break;
    default:
        response = answer(note, status, int(Refusal::Malformed), QStringLiteral("bad request"));
        break;
    }
    log(request, response, note);
    return response;
}

void RequestHandler::log(const HttpRequest& request, const HttpResponse& response, const RequestNote& note) {
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request.started);
    // The line reads as time, address, method, path and status, then the kind, "code=N" with the
    // message unless it is a plain "ok", and the elapsed milliseconds since request.started.
    QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + request.remoteAddress + u' ' +
                   printable(request.method.isEmpty() ? QByteArray("-") : request.method) + u' ' +
                   printable(request.path.isEmpty() ? QByteArray("-") : request.path) + u' ' +
                   QString::number(response.status);
    // An empty kind leaves that field out of the line.
    if (*note.kind) {
        line += u' ' + QString::fromLatin1(note.kind);
    }
    if (note.code >= 0) {
        line += QStringLiteral(" code=%1").arg(note.code);
        if (note.code != 1 || note.message != u"ok") {
            line += QStringLiteral(" (%1)").arg(printable(note.message.toUtf8()));
        }
    }
    line += QStringLiteral(" %1ms").arg(elapsed.count(), 0, 'f', 1);
    // The lock makes the sink run for one line at a time, so lines from several threads never
    // interleave.
    std::lock_guard lock(m_logMutex);
    if (m_log) {
        m_log(line);
    }
}

} // namespace tarvik::server
