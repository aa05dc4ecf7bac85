// The one application server the client talks to, from the compiled-in
// deployment settings, and what derives from it.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zk {

class Constants {
public:
    static QUrl server();
    static bool secure();
    static QString webScheme();
    static QString wsScheme();
    static QString host();
    // The explicit port of the server address, or none (the scheme's default applies).
    static std::optional<int> port();

    static QString getCountryRegionImgPath(const QString& code);
    static QString imFriendQr(const QString& id);

    // Points the client at another server (tests and the local tools); an
    // empty address restores the compiled-in one.
    static void overrideServer(const QUrl& server);
};

}  // namespace zk
