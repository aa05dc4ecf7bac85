// Route names used in code, and the login location that continues elsewhere.
#pragma once

#include <QString>

namespace zk {

struct Routes {
    static inline const QString root = QStringLiteral("/");
    static inline const QString splash = QStringLiteral("/splash");
    static inline const QString home = QStringLiteral("/home");
    static inline const QString guideLogin = QStringLiteral("/guide/login");
    static inline const QString guest = QStringLiteral("/guest");
    static inline const QString featureOff = QStringLiteral("/feature_off");
    // Where a signed-in account without a staff role lands from a staff console.
    static inline const QString staffOnly = QStringLiteral("/feature_off?why=staff");

    // "/guide/login?then=" + target encoded as a URI component.
    static QString loginThen(const QString& target);
    // ECMAScript encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay.
    static QString encodeUriComponent(const QString& text);
};

}  // namespace zk
