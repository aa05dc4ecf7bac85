/*
 * Registers fixed answers for the calls an app makes by itself, so it can run with no other peer
 * behind it. Most areas answer one constant value, while the profile is derived from the session's
 * account and the time is read per request. Two fallbacks, one sealed and one plain, catch the
 * remaining paths, note each in the peer's unserved list and answer notFound.
 */
#include "peer/default_endpoints.h"

#include "peer/test_peer.h"
#include "peer/verify_peer.h"

#include <QDateTime>
#include <QPointer>

namespace zk::peer {

namespace default_endpoints_detail {

// Milliseconds since the epoch as a bare number, not wrapped in an object.
Json serverTime() { return QDateTime::currentMSecsSinceEpoch(); }

// The account comes from the session and not from the body, so a caller can only read its own
// profile; a guest is refused first because it has no account to describe.
SealedReply myProfile(const SealedCall& call) {
    if (call.session.guest()) {
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    }
    return SealedReply::success(DefaultEndpoints::profileFor(call.session.sn));
}

// The handler holds its own copy of value and ignores both the body and the session, so the answer
// does not change between calls or accounts.
void emptyValue(TestPeer& peer, const char* path, const Json& value) {
    peer.onSealed(QString::fromLatin1(path), [value](const Json&, const PeerSession&) { return value; });
}

}  // namespace default_endpoints_detail

// Built from sn alone, so a test can call it to get the very profile the server answers. Account
// 51 is named "Test User 51" and has the invite code T51.
Json DefaultEndpoints::profileFor(const QString& sn) {
    const std::string s = sn.toStdString();
    return {{"sn", s},
            {"name", "Test User " + s},
            {"remark", ""},
            {"invcode", "T" + s},
            {"antiphish", ""},
            {"avatar", ""},
            {"rank", 0},
            {"type", 1},
            {"pro", 0},
            {"roles", Json::array()},
            {"hasantiphish", true},
            {"hasuname", true},
            {"hasprofile", true},
            {"haskyc", false},
            {"binds", "1111110"}};
}

void DefaultEndpoints::install(TestPeer& peer) {
    using namespace default_endpoints_detail;
    // Server time: sealed within a session, plain for a request without a token.
    peer.onSealed(QStringLiteral("/api/v1/open/server-time"), [](const Json&, const PeerSession&) { return serverTime(); });
    // Without a session there is nothing to seal with, so the reply map travels readable under
    // "rawdata". The time is taken inside the handler, at each request.
    peer.on(QStringLiteral("/api/v1/open/server-time"), [](const PeerRequest&) {
        const Json reply = {{"encdata", ""},
                            {"rawdata", {{"state", 1}, {"key", "system.success"}, {"value", serverTime()}}}};
        return PeerReply::json(jsonBytes(reply));
    });
    peer.onSealedCall(QStringLiteral("/api/v1/user/my"), myProfile);
    // The files area lists the account's uploads at sign-in: none unless a file peer serves them.
    emptyValue(peer, "/api/v1/file/list", Json::array());
    emptyValue(peer, "/api/v1/device/approvals", Json{{"trusted", false}, {"list", Json::array()}});
    emptyValue(peer, "/api/v1/device/approval-history", Json::array());
    emptyValue(peer, "/api/v1/device/sessions", Json::array());
    emptyValue(peer, "/api/v1/device/records", Json::array());
    emptyValue(peer, "/api/v1/device/trusted", Json{{"list", Json::array()}});
    emptyValue(peer, "/api/v1/device/trust-claim-status", Json());  // no pending claim
    emptyValue(peer, "/api/v1/passkey/available", Json{{"available", false}});
    emptyValue(peer, "/api/v1/passkey/list", Json{{"list", Json::array()}});
    // The device-code channel's registration is taken (renewed at the app's default pace).
    emptyValue(peer, "/api/v1/verify/devicecode/capable", Json::object());
    // Codes are "sent" at once; the request code comes back.
    VerifyPeer().install(peer);
    peer.on(QStringLiteral("/health"), PeerReply::json(R"({"ok":true})"));

    // The fallbacks are stored in the peer they report to. The QPointer turns null once that peer
    // is destroyed, so a late call skips the note and still answers.
    QPointer<TestPeer> owner(&peer);
    // The path is noted as well as refused: the app may swallow the failure, but the unserved list
    // keeps it for a test to check.
    peer.setSealedFallback([owner](const SealedCall& call) {
        if (owner) owner->noteUnserved(call.request.path);
        return SealedReply::failure(ResponseCode::notFound, QStringLiteral("system.not_found"),
                                    QStringLiteral("not served by the test peer: ") + call.request.path);
    });
    peer.setFallback([owner](const PeerRequest& r) {
        if (owner) owner->noteUnserved(r.path);
        // Same envelope as the plain server time, here with state 0, the notFound code and the
        // path in the message.
        const Json reply = {{"encdata", ""},
                            {"rawdata",
                             {{"state", 0},
                              {"code", response_code::value(ResponseCode::notFound)},
                              {"message", "not served by the test peer: " + r.path.toStdString()}}}};
        return PeerReply::json(jsonBytes(reply));
    });
}

}  // namespace zk::peer
