/*
 * Implements SqlConnection on libpq. Statements are written with "?N" placeholders, rewritten to
 * "$N", prepared once per server session under generated names, and run with parameters: integers
 * and text are sent as text, byte arrays as binary. Results come back in text form, and
 * PostgresRow reads them one row at a time, turning a few column types into integers or bytes.
 * openPostgresConnection connects from a URL, discards server notices and sets the session to
 * UTF-8 and UTC before handing the connection out.
 */
#include "server/SqlEngines.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QtGlobal>

#include <libpq-fe.h>

#include <cstdlib>

namespace tarvik::server {

namespace {

// A view of one row of a result it does not own: the PGresult must outlive it, and moveTo lets one
// object walk every row.
class PostgresRow final : public SqlRow {
public:
    PostgresRow(const PGresult* result, int row)
        : m_result(result)
        , m_row(row) {}
    void moveTo(int row) { m_row = row; }
    int columns() const override { return PQnfields(m_result); }
    QString name(int column) const override { return QString::fromUtf8(PQfname(m_result, column)); }
    QString text(int column) const override {
        // Uses the length libpq reports rather than stopping at the first zero byte.
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }
    // Parses the text form in base 10; text that does not start with a number yields 0.
    qint64 integer(int column) const override { return std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10); }
    // bytea arrives in its text form, "\\x" and two hex digits a byte.
    QByteArray bytes(int column) const override {
        const QByteArray text(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
        // Text not in the "\\x" hex form gives an empty array.
        return text.startsWith("\\x") ? QByteArray::fromHex(text.mid(2)) : QByteArray();
    }
    SqlValue value(int column) const override {
        // NULL is tested before the type, since a NULL cell has an empty text form.
        if (PQgetisnull(m_result, m_row, column)) {
            return std::monostate{};
        }
        // Column type numbers; any other type, numeric and boolean included, comes back as text.
        switch (PQftype(m_result, column)) {
        case 20: // int8
        case 21: // int2
        case 23: // int4
            return integer(column);
        case 17: // bytea
            return bytes(column);
        default:
            return text(column);
        }
    }

private:
    const PGresult* m_result;
    int m_row;
};

// Lets a Result own a PGresult and free it with PQclear when it goes out of scope.
struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The same SQL serves both engines: "?1" becomes "$1".
QByteArray postgresText(const QString& sql) {
    // Compiled once for all calls. Example: "WHERE id = ?1 AND name = ?2" becomes "WHERE id = $1
    // AND name = $2".
    static const QRegularExpression parameter(QStringLiteral("\\?(\\d+)"));
    QString text = sql;
    text.replace(parameter, QStringLiteral("$\\1"));
    return text.toUtf8();
}

// Installed as the notice processor so server notices are dropped instead of printed to stderr.
void ignoreNotice(void*, const char*) {}

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(PGconn* connection)
        : m_connection(connection) {}
    // The object owns its PGconn and closes it when destroyed.
    ~PostgresConnection() override { PQfinish(m_connection); }

    Engine engine() const override { return Engine::Postgres; }

    bool run(const QString& sql) override {
        // Runs without parameters or preparation; a failing status returns false without logging,
        // and the caller reads error() for the reason.
        Result result(PQexec(m_connection, sql.toUtf8().constData()));
        const ExecStatusType status = PQresultStatus(result.get());
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

    qint64 execute(const QString& sql, std::initializer_list<SqlValue> values) override {
        return executeRange(sql, values.begin(), values.end());
    }
    qint64 execute(const QString& sql, const std::vector<SqlValue>& values) override {
        return executeRange(sql, values.data(), values.data() + values.size());
    }

    // Calls the handler once per row in result order, always with the same row object moved along,
    // so a handler must not keep it past its call.
    bool query(const QString& sql, std::initializer_list<SqlValue> values, const SqlRowHandler& handler) override {
        Result result = send(sql, values.begin(), values.end());
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            warn();
            return false;
        }
        PostgresRow row(result.get(), 0);
        const int rows = PQntuples(result.get());
        for (int i = 0; i < rows; ++i) {
            row.moveTo(i);
            handler(row);
        }
        return true;
    }

    bool beginWrite() override { return run(QStringLiteral("BEGIN")); }
    QString error() const override { return QString::fromUtf8(PQerrorMessage(m_connection)).trimmed(); }

    bool recover() override {
        // A connection still up needs nothing; a broken one is reset in place, reusing its
        // connection parameters.
        if (PQstatus(m_connection) == CONNECTION_OK) {
            return true;
        }
        // A new server session knows none of this one's prepared statements.
        PQreset(m_connection);
        m_statements.clear();
        return PQstatus(m_connection) == CONNECTION_OK;
    }

private:
    qint64 executeRange(const QString& sql, const SqlValue* begin, const SqlValue* end) {
        Result result = send(sql, begin, end);
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            warn();
            return -1;
        }
        // PQcmdTuples gives the affected row count as text, empty for commands that report none,
        // which parses to 0.
        return std::strtoll(PQcmdTuples(result.get()), nullptr, 10);
    }

    Result send(const QString& sql, const SqlValue* begin, const SqlValue* end) {
        // The SQL text itself is the key, so a statement is prepared once per session and reused
        // by every later call with the same text.
        QByteArray name = m_statements.value(sql);
        const int count = int(end - begin);
        if (name.isEmpty()) {
            // Names run "s1", "s2" and so on from the cache size; since recover empties the cache
            // on reset, numbering starts again in the new session.
            name = "s" + QByteArray::number(m_statements.size() + 1);
            // Only the parameter count is given, no types, so the server infers each parameter's
            // type. A failed prepare is not cached, so the next call prepares again.
            Result prepared(PQprepare(m_connection, name.constData(), postgresText(sql).constData(), count, nullptr));
            if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
                return nullptr;
            }
            m_statements.insert(sql, name);
        }
        // The buffers must stay alive until PQexecPrepared returns, since pointers points into
        // them.
        std::vector<QByteArray> texts;
        texts.resize(std::size_t(count));
        std::vector<const char*> pointers(std::size_t(count), nullptr);
        // Bytes go in binary form, everything else as text.
        std::vector<int> lengths(std::size_t(count), 0);
        std::vector<int> formats(std::size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            const SqlValue& value = begin[i];
            if (const auto* number = std::get_if<qint64>(&value)) {
                texts[std::size_t(i)] = QByteArray::number(*number);
            } else if (const auto* text = std::get_if<QString>(&value)) {
                texts[std::size_t(i)] = text->toUtf8();
            } else if (const auto* blob = std::get_if<QByteArray>(&value)) {
                texts[std::size_t(i)] = *blob;
                formats[std::size_t(i)] = 1;
            } else {
                // A monostate value leaves its pointer null, which libpq sends as SQL NULL.
                continue;
            }
            pointers[std::size_t(i)] = texts[std::size_t(i)].constData();
            lengths[std::size_t(i)] = int(texts[std::size_t(i)].size());
        }
        // The final 0 asks for every result column in text form, which the PostgresRow accessors
        // expect.
        return Result(
            PQexecPrepared(m_connection, name.constData(), count, pointers.data(), lengths.data(), formats.data(), 0));
    }

    // Logs the connection's latest error message.
    void warn() const { qWarning("tarvik-server: storage: %s", qPrintable(error())); }

    PGconn* m_connection;
    // SQL text to prepared statement name, valid only for the current server session.
    QHash<QString, QByteArray> m_statements;
};

} // namespace

std::unique_ptr<SqlConnection> openPostgresConnection(const QString& url, QString* error) {
    // From here the wrapper owns raw, so every early return below also closes the connection.
    PGconn* raw = PQconnectdb(url.toUtf8().constData());
    auto connection = std::make_unique<PostgresConnection>(raw);
    if (!raw || PQstatus(raw) != CONNECTION_OK) {
        // libpq's message names the host and the cause, never the password.
        *error = QStringLiteral("cannot connect to PostgreSQL: %1").arg(raw ? connection->error() : "no memory");
        return nullptr;
    }
    PQsetNoticeProcessor(raw, ignoreNotice, nullptr);
    // The client encoding must be UTF-8 for the toUtf8 and fromUtf8 conversions in this file to
    // match the wire; the UTC time zone is set in the same step and either failure refuses the
    // connection.
    if (PQsetClientEncoding(raw, "UTF8") != 0 || !connection->run(QStringLiteral("SET TIME ZONE 'UTC'"))) {
        *error = QStringLiteral("cannot set up the PostgreSQL session: %1").arg(connection->error());
        return nullptr;
    }
    return connection;
}

} // namespace tarvik::server
