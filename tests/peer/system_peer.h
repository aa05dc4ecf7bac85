// The system pages' endpoints on the test peer: the feedback "/feedback/submit"
// (sealed; every body recorded) and plain GETs of the language pack manifest
// "/res/locales/index.json" and the packs below "/res/locales/client/", with
// entity tags (304 when the tag still matches) and 404 for unknown packs.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace zk::peer {

class SystemPeer {
public:
    QList<Json> feedback;
    // Every feedback post fails with the ordinary failure.
    bool failFeedback = false;
    // Sees each feedback body as it arrives (zemko-peer prints it).
    std::function<void(const Json&)> onFeedback;
    // The manifest's body; empty: 404.
    QByteArray manifest;

    SealedReply answerFeedback(const Json& body);
    // The sealed feedback handler and the manifest.
    void install(TestPeer& peer);
    // Serves body as the pack of code at "/res/locales/client/<code>.json"
    // (or below prefix), with etag when given.
    void addPack(TestPeer& peer, const QString& code, const QByteArray& body, const QByteArray& etag = {},
                 const QString& prefix = QStringLiteral("/res/locales/client/"));
    // Demo content for zemko-peer: a manifest of a few codes and their packs.
    void installDemo(TestPeer& peer);
};

}  // namespace zk::peer
