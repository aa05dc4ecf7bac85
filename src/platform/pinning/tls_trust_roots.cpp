/*
 * Lets certificate chains be accepted on the strength of roots shipped with the deployment. The
 * first TLS preparation splits the PEM text, parses each root and registers a vouching function
 * with NetHooks, which calls chainEndsAtRoot for a chain and host. That function builds a fresh
 * OpenSSL store from those roots alone for each check, and each failure on the way means false.
 * The system's own roots play no part here.
 */
#include "platform/pinning/tls_trust_roots.h"

#include "core/net/net_failure.h"

#include "core/net_hooks.h"

#include "zk_deployment.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace zk {

namespace tls_trust_roots_detail {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct StoreCtxFree {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct StackFree {
    // Frees the certificates in the stack along with the stack itself, so a certificate pushed
    // onto it must be released by its former owner.
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Gives null for an empty or unreadable certificate; callers must check.
X509Ptr toX509(const QSslCertificate& cert) {
    const QByteArray der = cert.toDer();
    if (der.isEmpty()) return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_X509 moves p past the bytes it used, which the next check relies on.
    X509Ptr x(d2i_X509(nullptr, &p, long(der.size())));
    // All of it one certificate: trailing bytes are no part of it.
    if (x && p != reinterpret_cast<const unsigned char*>(der.constData()) + der.size()) return nullptr;
    return x;
}

}  // namespace tls_trust_roots_detail

// True only if the chain leads to one of the roots, is fit for a TLS server and names the host.
// The first element of chain must be the leaf; the rest only help to build the path and give no
// trust themselves.
bool chainEndsAtRoot(const QList<QSslCertificate>& chain, const QString& host, const QList<QSslCertificate>& roots) {
    namespace d = tls_trust_roots_detail;
    if (chain.isEmpty() || roots.isEmpty() || host.isEmpty()) return false;
    std::unique_ptr<X509_STORE, d::StoreFree> store(X509_STORE_new());
    if (!store) return false;
    for (const QSslCertificate& root : roots) {
        const d::X509Ptr x = d::toX509(root);
        // The store takes its own reference, so x may be freed at the end of each round. One
        // unusable root fails the whole check.
        if (!x || X509_STORE_add_cert(store.get(), x.get()) != 1) return false;
    }
    const d::X509Ptr leaf = d::toX509(chain.first());
    std::unique_ptr<STACK_OF(X509), d::StackFree> untrusted(sk_X509_new_null());
    if (!leaf || !untrusted) return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        d::X509Ptr x = d::toX509(chain[i]);
        // Released only after a successful push; on failure x still owns the certificate and frees
        // it.
        if (!x || sk_X509_push(untrusted.get(), x.get()) == 0) return false;
        x.release();  // the stack owns it now
    }
    // Declared after the store, leaf and stack, so it is destroyed before them. The context only
    // borrows all three.
    std::unique_ptr<X509_STORE_CTX, d::StoreCtxFree> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), untrusted.get()) != 1) return false;
    // Refuses a certificate that is not meant for servers, such as one limited to client use.
    if (X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER) != 1) return false;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
    if (!param) return false;
    const bool isIp = !QHostAddress(host).isNull();
    // Certificates hold international names in their ASCII form, so "bücher.example" is compared
    // as "xn--bcher-kva.example". A name that cannot be converted comes back empty and is refused.
    const QByteArray name = isIp ? host.toLatin1() : QUrl::toAce(host);
    if (name.isEmpty()) return false;
    // Addresses are matched against the certificate's IP entries and names against its DNS names.
    // If neither were set, a chain issued for another host would pass.
    const int named = isIp ? X509_VERIFY_PARAM_set1_ip_asc(param, name.constData())
                           : X509_VERIFY_PARAM_set1_host(param, name.constData(), size_t(name.size()));
    if (named != 1) return false;
    // Errors can be reported as negative values, so a mere test for non-zero would accept them.
    return X509_verify_cert(ctx.get()) == 1;
}

QStringList splitPemCertificates(const QString& pem) {
    // The lazy "*?" stops at the nearest end line; a greedy match would join two certificates into
    // one block. Text between the blocks is dropped.
    static const QRegularExpression block(
        QStringLiteral("-----BEGIN CERTIFICATE-----[\\s\\S]*?-----END CERTIFICATE-----"));
    QStringList out;
    auto it = block.globalMatch(pem);
    while (it.hasNext()) out.append(it.next().captured(0));
    return out;
}

// Replaces the current vouching function. Bad roots are skipped and the good ones still take
// effect, so a returned failure does not mean that nothing was installed; only the first failure
// is reported.
std::optional<TlsRootFailure> setTlsTrustRoots(const QStringList& pems) {
    std::optional<TlsRootFailure> first;
    QList<QSslCertificate> roots;
    for (qsizetype i = 0; i < pems.size(); ++i) {
        const QList<QSslCertificate> certs = QSslCertificate::fromData(pems[i].toLatin1(), QSsl::Pem);
        // Each text must hold exactly one certificate that OpenSSL can read too, because one bad
        // root would make chainEndsAtRoot refuse all chains.
        if (certs.size() != 1 || certs.first().isNull() || !tls_trust_roots_detail::toX509(certs.first())) {
            if (!first) {
                first = TlsRootFailure{QStringLiteral("invalid root certificate"),
                                       QStringLiteral("root #%1 of %2").arg(i + 1).arg(pems.size())};
            }
            continue;
        }
        roots.append(certs.first());
    }
    if (roots.isEmpty()) {
        // Clears an earlier function, so old roots do not stay in force.
        NetHooks::setChainVouch({});
    } else {
        // The lambda keeps its own copy of the list, as it outlives this call.
        NetHooks::setChainVouch([roots](const QList<QSslCertificate>& chain, const QString& host) {
            return chainEndsAtRoot(chain, host, roots);
        });
    }
    return first;
}

void installTlsTrustRoots() {
    // Nothing is parsed for a start-up that never opens a TLS connection: the
    // first one takes the roots.
    NetHooks::setTlsPreparation([] {
        static bool installed = false;
        if (installed) return;
        // Set before the parsing, so a failure is reported once and not tried again on later
        // connections.
        installed = true;
        const auto failure = setTlsTrustRoots(splitPemCertificates(QString::fromLatin1(deployment::kTrustRootsPem)));
        if (failure) NetDiag::fail(QStringLiteral("tls_roots"), QStringLiteral("local"), failure->error, failure->detail);
    });
}

}  // namespace zk
