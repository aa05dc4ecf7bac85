// Diagnostic lines about sign-in with an identity provider that failed on the
// host's side: "oauth: <provider> <reason>" with an optional " code=" and
// " detail=", never carrying a secret, a token or personal data. Each line
// goes to the developer log and, as an "OAuthDiagFailure", to the local error
// log through the sink start-up makes (registerOAuthDiagSink).
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// Where the lines are recorded (start-up binds the error log's).
class OAuthDiagSink {
public:
    virtual ~OAuthDiagSink() = default;
    virtual void record(const QString& line) = 0;
};

class OAuthDiag {
public:
    static constexpr int kDetailMax = 160;

    // Writes one line to the log and to sink (when there is one). Never throws.
    static void note(OAuthDiagSink* sink, const QString& provider, const QString& what, const QString& code = {},
                     const QString& detail = {}, const QStringList& secrets = {});
    // The line note writes.
    static QString line(const QString& provider, const QString& what, const QString& code = {},
                        const QString& detail = {}, const QStringList& secrets = {});
    // detail with white space folded, secrets and tokens replaced, scrubbed
    // and cut to kDetailMax characters (then ending in "…").
    static QString clean(const QString& detail, const QStringList& secrets = {});
};

}  // namespace zk
