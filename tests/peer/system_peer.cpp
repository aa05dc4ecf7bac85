/*
 * Registers handlers on a TestPeer that record and answer feedback posts and serve the language
 * manifest and packs. The handlers of install hold this and read failFeedback, onFeedback and
 * manifest at request time, so a test may change them after install, but the SystemPeer must
 * outlive those handlers. Packs are fixed instead: addPack copies the bytes and tag into the
 * handler, and a later call for the same path replaces it.
 */
#include "peer/system_peer.h"

namespace zk::peer {

namespace system_peer_detail {

// A GET answer with an entity tag: 304 while the client's tag still matches.
PeerReply tagged(const PeerRequest& r, const QByteArray& body, const QByteArray& etag) {
    // header() gives an empty array for an absent header, so without the isEmpty test a pack with
    // no tag would answer 304 to a client that sent no If-None-Match.
    if (!etag.isEmpty() && r.header("If-None-Match") == etag) {
        PeerReply not_modified;
        not_modified.status = 304;
        not_modified.contentType = {};
        not_modified.headers.append({"ETag", etag});
        return not_modified;
    }
    PeerReply ok = PeerReply::json(body);
    if (!etag.isEmpty()) ok.headers.append({"ETag", etag});
    return ok;
}

}  // namespace system_peer_detail

SealedReply SystemPeer::answerFeedback(const Json& body) {
    // Recorded before any check, so refused bodies count towards the id as well: after one refused
    // post, the first accepted one answers id 2.
    feedback.append(body);
    if (onFeedback) onFeedback(body);
    if (failFeedback) return SealedReply::failure(ResponseCode::customError, QStringLiteral("system.error"), QStringLiteral("nope"));
    if (!body.is_object() || !body.contains("content") || !body["content"].is_string() ||
        body["content"].get<std::string>().empty())
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("param.invalid"), {});
    return SealedReply::success(Json{{"id", feedback.size()}});
}

void SystemPeer::install(TestPeer& peer) {
    peer.onSealedCall(QStringLiteral("/api/v1/feedback/submit"),
                      [this](const SealedCall& call) { return answerFeedback(call.body); });
    peer.on(QStringLiteral("/res/locales/index.json"), [this](const PeerRequest&) {
        if (manifest.isEmpty()) {
            PeerReply missing = PeerReply::json("{}", 404);
            return missing;
        }
        return PeerReply::json(manifest);
    });
}

void SystemPeer::addPack(TestPeer& peer, const QString& code, const QByteArray& body, const QByteArray& etag,
                         const QString& prefix) {
    peer.on(prefix + code + QStringLiteral(".json"),
            [body, etag](const PeerRequest& r) { return system_peer_detail::tagged(r, body, etag); });
}

void SystemPeer::installDemo(TestPeer& peer) {
    manifest = R"({"langs":[{"code":"ja_JP"},{"code":"fr_FR"},{"code":"de_DE"}],"base":""})";
    addPack(peer, QStringLiteral("ja_JP"), R"({"languages":"言語","theme":"テーマ","system":"システム"})", "\"ja-1\"");
    addPack(peer, QStringLiteral("fr_FR"), R"({"languages":"Langues","theme":"Thème","system":"Système"})", "\"fr-1\"");
    // de_DE is listed but not published yet: 404.
}

}  // namespace zk::peer
