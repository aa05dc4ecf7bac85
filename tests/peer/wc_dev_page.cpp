#include "peer/wc_dev_page.h"

#include "peer/test_peer.h"
#include "peer/wc_fake_wallet.h"

#include <QUrlQuery>

namespace zk::peer {

namespace wc_dev_page_detail {
QByteArray esc(const QString& s) { return s.toHtmlEscaped().toUtf8(); }
}  // namespace wc_dev_page_detail

void installWcDevPage(TestPeer& peer, WcFakeWallet& wallet, const QString& relayUrl) {
    using namespace wc_dev_page_detail;
    peer.on(QStringLiteral("/dev/wallet"), [&wallet, relayUrl](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString uri = q.queryItemValue(QStringLiteral("uri"), QUrl::FullyDecoded);
        const QString act = q.queryItemValue(QStringLiteral("do"));
        if (!uri.isEmpty()) wallet.pair(uri);
        if (act == QLatin1String("approve")) wallet.setProposalAnswer(WcFakeWallet::Proposal::approve);
        if (act == QLatin1String("reject")) wallet.setProposalAnswer(WcFakeWallet::Proposal::reject);
        if (act == QLatin1String("cacao")) wallet.setAuthAnswer(WcFakeWallet::Auth::cacao);
        if (act == QLatin1String("no_oca")) wallet.setAuthAnswer(WcFakeWallet::Auth::methodNotFound);
        if (act == QLatin1String("silent")) wallet.setSilent(true);
        if (act == QLatin1String("answer")) {
            wallet.setSilent(false);
            wallet.answerHeld();
        }
        if (act == QLatin1String("chain137")) wallet.emitChainChanged(Json("eip155:137"), 1);
        if (act == QLatin1String("delete")) wallet.deleteSession();
        QByteArray html = "<!doctype html><meta charset=utf-8><title>fake wallet</title><h1>Fake wallet</h1>";
        html += "<p>relay " + esc(relayUrl) + "<br>address " + esc(wallet.address()) + "<br>session " +
                esc(wallet.sessionTopic().isEmpty() ? QStringLiteral("none") : wallet.sessionTopic()) + "<br>held " +
                QByteArray::number(wallet.held()) + "</p>";
        html += "<form><textarea name=uri rows=4 cols=80 placeholder='wc:...'></textarea><br><button>pair</button></form><p>";
        for (const char* a : {"approve", "reject", "cacao", "no_oca", "silent", "answer", "chain137", "delete"})
            html += QByteArray("<a href='?do=") + a + "'>" + a + "</a> ";
        html += "</p>";
        return PeerReply::bytes(html, "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
