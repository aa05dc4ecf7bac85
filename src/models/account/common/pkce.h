// The OAuth PKCE pair (RFC 7636, method S256).
#pragma once

#include <QString>

namespace zk {

struct Pkce {
    QString verifier;
    QString challenge;

    // A verifier of 32 bytes from the secure random source (43 base64url
    // characters, no padding) and its challenge.
    static Pkce create();
    // base64url of SHA-256 of the verifier's ASCII bytes, without "=".
    static QString challengeOf(const QString& verifier);
};

}  // namespace zk
