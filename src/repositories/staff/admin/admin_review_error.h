// The failures of the staff document reviews' server calls. Each holds the
// failed Result; its text is the server's message, else "msg_load_failed".
#pragma once

#include "core/result.h"
#include "core/util/load_fail.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace zk {

class AdminReviewError : public std::runtime_error, public FailKeyed {
public:
    AdminReviewError(const char* kind, Result result)
        : std::runtime_error(std::string(kind) + "(" + result.key().toStdString() + ")"), m_result(std::move(result)) {}

    QString key() const override { return m_result.key(); }
    const Result& result() const { return m_result; }
    QString text() const;

private:
    Result m_result;
};

class AdminEntityError : public AdminReviewError {
public:
    explicit AdminEntityError(Result result) : AdminReviewError("AdminEntityError", std::move(result)) {}
};

class AdminKycError : public AdminReviewError {
public:
    explicit AdminKycError(Result result) : AdminReviewError("AdminKycError", std::move(result)) {}
};

class AdminLicenseError : public AdminReviewError {
public:
    explicit AdminLicenseError(Result result) : AdminReviewError("AdminLicenseError", std::move(result)) {}
};

// A review error's text, else the translation of "msg_load_failed" (format errors too).
QString adminReviewErrorText(const std::exception& error);
// The key of a review error, "" for anything else.
QString adminReviewErrorKey(const std::exception& error);

// The first blob of a successful file reply, copied into a buffer of its own
// so its holder alone decides when it is zero-filled; empty when the reply
// failed or carries no usable blob. The reply's opened buffer is zero-filled.
QByteArray adminReviewFileBytes(const Result& result);

}  // namespace zk
