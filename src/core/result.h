// The outcome of every server call and the container of request bodies.
#pragma once

#include "core/byte_slice.h"
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zk {

// A reply map that cannot be read (a "state" that is not a number, an
// "encdata" that is not text). The transport turns it into a failed reply.
class ReplyDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Result {
public:
    enum class Kind { Success, Failure };

    // The empty failure: the user has been told already, or the reply belonged
    // to an older session. Callers show nothing more for it.
    Result() = default;

    static Result fromMap(const Json& map, ByteSlices blobs = {});
    // As above, taking the reply's "value" over instead of copying it.
    static Result fromMap(Json&& map, ByteSlices blobs = {});
    static Result fromMapWithRawData(Json map, std::optional<Json> rawdata);
    static Result fromError(const QString& message);
    static Result fromErrorCode(const QString& code, const QString& message);
    static Result fromSuccess(const QString& message);
    static Result fromMsgWithState(const QString& message, int state);

    Kind kind() const { return m_kind; }
    bool isSuccess() const { return m_kind == Kind::Success; }
    bool isFailure() const { return m_kind == Kind::Failure; }
    // 1 for a success, -1 for a failure.
    int state() const { return isSuccess() ? 1 : -1; }

    const QString& key() const { return m_key; }
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    // The reply's "value", unchanged; none when absent.
    const std::optional<Json>& value() const { return m_value; }
    const std::optional<Json>& rawdata() const { return m_rawdata; }
    // Slices of the opened reply; toByteArray() when a QByteArray is needed.
    const ByteSlices& blobs() const { return m_blobs; }

    // The empty failure of Result(): no key, code, message, value or blobs.
    bool isEmptyFailure() const {
        return isFailure() && m_key.isEmpty() && m_code.isEmpty() && m_message.isEmpty() && !m_value &&
               !m_rawdata && m_blobs.isEmpty();
    }

    Result withMessage(QString message) const {
        Result r = *this;
        r.m_message = std::move(message);
        return r;
    }

private:
    // Everything of the reply map but its "value".
    static Result headOf(const Json& map, ByteSlices blobs);

    Kind m_kind = Kind::Failure;
    QString m_key;
    QString m_code;
    QString m_message;
    std::optional<Json> m_value;
    std::optional<Json> m_rawdata;
    ByteSlices m_blobs;
};

// A request or reply body: the plain payload, the sealed part as text ("" when
// plain) and an accompanying raw part of a reply.
struct DataPacket {
    std::optional<Json> data;
    QString encdata;
    Json rawdata = "";

    DataPacket() = default;
    explicit DataPacket(Json d, QString enc = {}) : data(std::move(d)), encdata(std::move(enc)) {}

    // Reads "encdata" (text; absent gives "") and "rawdata" (absent gives "").
    // Throws ReplyDecodeError for an "encdata" that is present but not text.
    static DataPacket fromMap(const Json& map);
    // As above, taking "rawdata" over instead of copying it.
    static DataPacket fromMap(Json&& map);
};

}  // namespace zk
