// The language pack manifest ("res/locales/index.json") and the address of a
// pack it leads to.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace zk {

struct LangManifest {
    QSet<QString> codes;
    QString base;  // trimmed; "" when none
};

// The manifest of body: an object whose "langs" (absent or null: none) is a
// list; items that are objects give the text form of their "code", empty ones
// dropped. None for anything else.
std::optional<LangManifest> parseLangManifest(const QByteArray& body);

// The address of code's pack: base + "/" + code + ".json" when base is an
// absolute http(s) address with a host (https only when the server is), else
// serverFile (the server's "res/locales/client/<code>.json").
QUrl langPackUri(const QString& base, const QString& code, bool serverSecure, const QUrl& serverFile);

}  // namespace zk
