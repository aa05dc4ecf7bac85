// Leaving the app for an outside application: web links in the system browser
// (http and https only), the authenticator download page, the dialler, maps.
#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

// Opens a URI in an external application. Every opener below takes one; an
// empty one asks the desktop's opener (tests hand in a fake browser); no part
// of a link but its scheme and host is ever logged.
using UrlLauncher = std::function<bool(const QUrl&)>;
// Asks launcher (the desktop when empty); any error answers false.
bool launchExternal(const QUrl& url, const UrlLauncher& launcher = {});

class ExternalBrowserLauncher {
public:
    static bool allowsExternal(const QString& url);
    static QCoro::Task<bool> openExternalUrl(const QString& url, UrlLauncher launcher = {});
};

class GoogleAuthenticatorLauncher {
public:
    // Opens the authenticator's download link (the binding info's "mac" link).
    // Throws std::invalid_argument for a link that is not an http(s) address.
    static QCoro::Task<> downloadGoogleAuthenticator(const QString& downloadLink, UrlLauncher launcher = {});
};

QCoro::Task<bool> openTel(const QString& number, UrlLauncher launcher = {});
QUrl mapLinkFor(const QString& latitude, const QString& longitude, const QString& label);
QCoro::Task<bool> openMapAt(const QString& latitude, const QString& longitude, const QString& label,
                            UrlLauncher launcher = {});

}  // namespace zk
