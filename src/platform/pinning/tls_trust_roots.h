// Extra root certificates added to the process's default trust store once (the
// deployment's roots, beside the system store).
#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The first root that could not be added; the rest were still added.
struct TlsRootFailure {
    QString error;
    QString detail;
};

// Adds each PEM text to the store; carries on after a failure.
std::optional<TlsRootFailure> addTlsTrustRoots(QSslConfiguration& store, const QStringList& pems);

// Splits concatenated PEM text into one text per certificate.
QStringList splitPemCertificates(const QString& pem);

class TlsTrustRootsOnce {
public:
    // Adds the roots to the process's default configuration, once per process;
    // later calls answer none at once.
    static std::optional<TlsRootFailure> install(const QStringList& pems);
};

// The compiled-in roots, added once, right before the first TLS connection
// made through the network hooks (NetHooks::prepareTls); a root that cannot be
// added is logged then. Gives none: nothing is read at this point.
std::optional<TlsRootFailure> installTlsTrustRoots();

}  // namespace zk
