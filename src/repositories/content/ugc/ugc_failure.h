// What every UGC call throws when the server call fails: the failed result's
// key ("" when the transport gave the empty result), whether the call went
// silently (so nothing has been shown yet) and the result itself.
#pragma once

#include "core/result.h"
#include "core/util/load_fail.h"

#include <QString>

#include <stdexcept>

namespace zk {

class UgcFailure : public std::runtime_error, public FailKeyed {
public:
    UgcFailure(QString key, bool silent, Result result)
        : std::runtime_error(("UgcFailure(" + key + ")").toStdString()),
          m_key(std::move(key)),
          m_silent(silent),
          m_result(std::move(result)) {}

    QString key() const override { return m_key; }
    bool silent() const { return m_silent; }
    const Result& result() const { return m_result; }

    // The text of the post was refused: pages give it back to the author.
    bool contentProblem() const {
        return m_key == QLatin1String("ugc.sensitive") || m_key == QLatin1String("ugc.too_long") ||
               m_key == QLatin1String("ugc.too_short");
    }
    // An attached file can no longer be used ("ugc.media_lost", "ugc.media_taken", ...).
    bool mediaProblem() const { return m_key.startsWith(QLatin1String("ugc.media_")); }

private:
    QString m_key;
    bool m_silent = false;
    Result m_result;
};

}  // namespace zk
