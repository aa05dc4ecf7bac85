// The deployment's own root certificates, trusted beside the system's. The
// system's stay with the TLS library, which looks them up on demand; ours are
// checked apart, by NetHooks' chain vouch (core/net_hooks.h), so that no CA
// list of our own makes it load every system root.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The first root that could not be taken; the rest were still taken.
struct TlsRootFailure {
    QString error;
    QString detail;
};

// Splits concatenated PEM text into one text per certificate.
QStringList splitPemCertificates(const QString& pem);

// Whether chain (leaf first, as the peer sent it) is valid for a TLS server
// named host (a name or an IP address) and ends at one of roots: its
// signatures, dates, uses and host are checked as the TLS library checks them.
bool chainEndsAtRoot(const QList<QSslCertificate>& chain, const QString& host, const QList<QSslCertificate>& roots);

// Trusts the roots of pems (each one PEM certificate) from now on, in place of
// those trusted before, and has NetHooks vouch for the chains they end.
std::optional<TlsRootFailure> setTlsTrustRoots(const QStringList& pems);

// Start-up's: the compiled-in roots, taken once (setTlsTrustRoots) right
// before the first TLS connection made through the network hooks
// (NetHooks::prepareTls); a root that cannot be taken is logged then. Nothing
// is read at this point.
void installTlsTrustRoots();

}  // namespace zk
