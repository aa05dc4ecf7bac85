// The loopback HTTP receiver of browser sign-in (RFC 8252): the provider sends
// the browser back to http://127.0.0.1:<port>/oauth/cb with the result.
// It listens on 127.0.0.1 only and accepts one redirect. The receiver itself
// checks the "state" of the authorisation it launched against the callback's
// (in constant time), so a forged callback cannot complete the sign-in, nor
// end it with a state of its own; an "error" without any state ends it, since
// providers may leave the state out of an error.
#pragma once

#include "core/one_shot_timer.h"
#include "core/waker.h"
#include "platform/oauth/external_launchers.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QTcpSocket;

namespace zk {

// An accepted callback: every query parameter ("code", "state", or "error"),
// with a state already compared to the expected one.
struct OAuthCallback {
    QMap<QString, QString> params;
    QString state() const { return params.value(QStringLiteral("state")); }
    QString code() const { return params.value(QStringLiteral("code")); }
    QString error() const { return params.value(QStringLiteral("error")); }
};

// What the bytes a loopback connection sent so far amount to.
struct LoopbackRequest {
    enum class Kind {
        incomplete,  // no blank line yet: wait for more
        tooLarge,    // over the size a redirect ever needs
        callback,    // "GET /oauth/cb" with a "state" or an "error"
        other,       // anything else, answered 404
    };
    Kind kind = Kind::incomplete;
    QMap<QString, QString> params;  // the callback's query, decoded

    static constexpr qsizetype kMaxBytes = 16 * 1024;
    static LoopbackRequest read(const QByteArray& received);
};

class LoopbackOAuthReceiver : public QObject {
    Q_OBJECT
public:
    // Binds 127.0.0.1 on a port the system picks; none when that fails.
    // launcher: how launch() opens the address (empty: the desktop's browser).
    static LoopbackOAuthReceiver* open(QObject* parent = nullptr, UrlLauncher launcher = {});
    ~LoopbackOAuthReceiver() override;

    QString redirect() const;
    // The state this attempt expects back; launch() takes it from the
    // authorisation URL's "state" when none was given.
    void expectState(const QString& state) { m_expectedState = state; }
    // The one sentence the browser's tab shows once the sign-in came back, in
    // the app's language: the caller translates it (this floor has no texts).
    void setReturnText(const QString& text) { m_returnText = text; }
    // Opens an http(s) authorisation address in the system browser; false
    // when it is not one, carries no state to check, or the browser fails.
    QCoro::Task<bool> launch(const QString& url);
    // The callback, or none on time-out or close; the time limit runs on
    // timers (the system's when empty).
    QCoro::Task<std::optional<OAuthCallback>> wait(std::chrono::milliseconds timeout, OneShotTimerFactory timers = {});
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void completed();

private:
    LoopbackOAuthReceiver(QObject* parent, UrlLauncher launcher);
    void onReadable(QTcpSocket* socket);
    void complete(std::optional<OAuthCallback> result);
    bool stateAccepted(const QMap<QString, QString>& params) const;

    QTcpServer m_server;
    UrlLauncher m_launcher;
    QString m_expectedState;
    QString m_returnText;
    bool m_done = false;
    bool m_closed = false;
    std::optional<OAuthCallback> m_result;
};

}  // namespace zk
