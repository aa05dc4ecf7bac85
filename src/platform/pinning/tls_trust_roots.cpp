#include "platform/pinning/tls_trust_roots.h"

#include "core/net/net_failure.h"

#include "core/net_hooks.h"

#include "zk_deployment.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zk {

namespace tls_trust_roots_detail {

// Qt reads every *.pem and *.crt of the system's certificate folders, and
// where the folder holds both one file per root and the bundle of them all
// (as on Debian), each root comes twice; kept for the process's life, each
// copy is some 11 kB of parsed fields. Each root is kept once.
QList<QSslCertificate> systemRootsOnce() {
    const QList<QSslCertificate> all = QSslConfiguration::systemCaCertificates();
    QList<QSslCertificate> distinct;
    distinct.reserve(all.size());
    QSet<QSslCertificate> seen;
    seen.reserve(all.size());
    for (const QSslCertificate& cert : all) {
        if (seen.contains(cert)) continue;
        seen.insert(cert);
        distinct.append(cert);
    }
    return distinct;
}

}  // namespace tls_trust_roots_detail

std::optional<TlsRootFailure> addTlsTrustRoots(QSslConfiguration& store, const QStringList& pems) {
    std::optional<TlsRootFailure> first;
    QList<QSslCertificate> added;
    for (qsizetype i = 0; i < pems.size(); ++i) {
        const QList<QSslCertificate> certs = QSslCertificate::fromData(pems[i].toLatin1(), QSsl::Pem);
        if (certs.size() != 1 || certs.first().isNull()) {
            if (!first) {
                first = TlsRootFailure{QStringLiteral("invalid root certificate"),
                                       QStringLiteral("root #%1 of %2").arg(i + 1).arg(pems.size())};
            }
            continue;
        }
        added.append(certs.first());
    }
    if (!added.isEmpty()) {
        // An explicit CA list turns off the on-demand system store: carry the
        // system roots over so that adding ours never drops theirs.
        if (store.caCertificates().isEmpty()) store.setCaCertificates(tls_trust_roots_detail::systemRootsOnce());
        store.addCaCertificates(added);
    }
    return first;
}

QStringList splitPemCertificates(const QString& pem) {
    static const QRegularExpression block(
        QStringLiteral("-----BEGIN CERTIFICATE-----[\\s\\S]*?-----END CERTIFICATE-----"));
    QStringList out;
    auto it = block.globalMatch(pem);
    while (it.hasNext()) out.append(it.next().captured(0));
    return out;
}

std::optional<TlsRootFailure> TlsTrustRootsOnce::install(const QStringList& pems) {
    static bool installed = false;
    if (installed) return std::nullopt;
    installed = true;
    std::optional<TlsRootFailure> failure;
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // The WebSocket pin check verifies chains against this list, so it holds
        // the system roots explicitly.
        if (config.caCertificates().isEmpty()) config.setCaCertificates(tls_trust_roots_detail::systemRootsOnce());
        failure = addTlsTrustRoots(config, pems);
        QSslConfiguration::setDefaultConfiguration(config);
    }
#if defined(__GLIBC__)
    // The second copies were a megabyte and a half of small blocks between
    // the kept ones, below the heap's top, so glibc would keep their pages
    // for the rest of the run: they go back to the system once, here.
    malloc_trim(0);
#endif
    return failure;
}

std::optional<TlsRootFailure> installTlsTrustRoots() {
    // Reading the system bundle is a good share of a start-up that may never
    // open a TLS connection: the first one installs the roots.
    NetHooks::setTlsPreparation([] {
        const auto failure =
            TlsTrustRootsOnce::install(splitPemCertificates(QString::fromLatin1(deployment::kTrustRootsPem)));
        if (failure) NetDiag::fail(QStringLiteral("tls_roots"), QStringLiteral("local"), failure->error, failure->detail);
    });
    return std::nullopt;
}

}  // namespace zk
