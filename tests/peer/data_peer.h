// The server's data areas on the test peer: dictionaries ("/dict/get", per
// name and the request's "lang" header, re-validated by version),
// translations ("/translate") and places ("/location/search",
// "/location/reverse"). Tests fill the tables; the stand-alone peer installs
// a few demo entries.
#pragma once

#include "core/json.h"
#include "peer/address_peer.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class DataPeer {
public:
    // The API paths served, "/api/v1/dict/get" and so on.
    static QStringList paths();

    // The tree answered for name in lang; its "version" decides "unchanged".
    void putDict(const QString& name, const QString& lang, Json tree);
    // The fields of item (type, id) in lang.
    void putTexts(int type, const QString& id, const QString& lang, Json texts);
    // The places of a search text ({"items": [...]} is answered).
    void putPlaces(const QString& q, Json items);
    // The value of every reverse lookup; null answers a failure.
    Json reverse = nullptr;

    // Runs before each answer (tests change the app's language mid-request here).
    std::function<void(const QString& path, const Json& body)> onCall;
    // Every body received, with its path and "lang" header.
    struct Call {
        QString path;
        Json body;
        QString lang;
    };
    QList<Call> calls;
    // The address book and its region tree.
    AddressPeer addresses;

    // The reply map ({"state", "code", "message", "value"}) of a request.
    Json answer(const QString& path, const Json& body, const QString& lang);
    // Serves paths() as sealed handlers of api.
    void install(TestPeer& api);
    // Demo entries for running the app by hand.
    void installDemo();

private:
    Json dict(const Json& body, const QString& lang) const;
    Json translate(const Json& body, const QString& lang) const;
    Json search(const Json& body) const;
    Json reverseReply() const;

    QHash<QString, Json> m_dicts;   // name + "|" + lang
    QHash<QString, Json> m_texts;   // type:id:lang
    QHash<QString, Json> m_places;  // q
};

}  // namespace zk::peer
