// The add-token page ("/main/wallet_add_token", {"net", "network"}): which
// tokens of one configured network the wallet home shows. The server's
// library in pages behind a search debounced on the TimeSource, a switch per
// entry, a lookup of a pasted contract with its preview, and the user-added
// tokens nobody reviewed. Every change is one set call; a change shows at
// once and is put back when the call fails; after successes the open homes
// reload their configuration, one pass at a time.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_history.h"
#include "models/wallet/common/wallet_library.h"
#include "models/wallet/common/wallet_net.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class OneShotTimer;
class PageChrome;
class ShellSlot;
class WalletHomes;
class WalletRepository;

enum class WalletAddTokenPhase { loading, error, ready };

struct WalletAddTokenDeps {
    WalletRepository* repo = nullptr;  // required
    WalletHomes* homes = nullptr;      // the open homes: their configurations and the reload
    TimeSource time;
    std::function<void(QString text, MessageType type)> say;
    const ShellSlot* shell = nullptr;
};

// Why the page could not load: the server's own message, or a text of ours
// translated when shown, so a language change redraws it.
struct WalletAddTokenLoadError {
    bool networkGone = false;  // else the load failed
    QString message;
    QString text() const;
    bool operator==(const WalletAddTokenLoadError&) const = default;
};

class WalletAddTokenController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kDebounceMs = 300;

    WalletAddTokenController(WalletAddTokenDeps deps, WalletNet net, QString network, QObject* parent = nullptr);
    ~WalletAddTokenController() override;

    void onInit() override;
    void onClose() override;

    WalletNet net() const { return m_net; }
    const QString& networkKey() const { return m_networkKey; }
    const Rx<WalletAddTokenPhase>& phase() const { return m_phase; }
    const Rx<WalletAddTokenLoadError>& loadError() const { return m_loadError; }
    const Rx<std::optional<WalletNetwork>>& network() const { return m_network; }
    const QString& iconBase() const { return m_iconBase; }
    const Rx<QList<WalletLibToken>>& items() const { return m_items; }
    const Rx<bool>& hasMore() const { return m_hasMore; }
    const Rx<bool>& searching() const { return m_searching; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<QString>& searchError() const { return m_searchError; }
    const Rx<QString>& pageError() const { return m_pageError; }
    const Rx<QString>& query() const { return m_query; }
    const Rx<QSet<qint64>>& busyIds() const { return m_busyIds; }
    const Rx<QSet<QString>>& pastedOff() const { return m_pastedOff; }
    const Rx<QSet<QString>>& pastedBusy() const { return m_pastedBusy; }
    const Rx<QString>& contractText() const { return m_contract; }
    const Rx<bool>& lookingUp() const { return m_lookingUp; }
    const Rx<QString>& contractError() const { return m_contractError; }
    const Rx<std::optional<WalletTokenPreview>>& preview() const { return m_preview; }
    const Rx<bool>& adding() const { return m_adding; }
    // The user-added tokens of the network that the server has not reviewed.
    QList<WalletToken> pasted() const;
    // Reloads of the open homes finished (tests wait on it).
    int reloadsDone() const { return m_reloadsDone; }

    QCoro::Task<> load();
    void retry() { launch(load()); }
    void onQueryChanged(const QString& text);
    void searchNow(const QString& text);
    void retrySearch() { launch(search(m_query.get(), 1)); }
    void loadMore();
    QCoro::Task<> toggle(WalletLibToken token, bool on);
    QCoro::Task<> togglePasted(WalletToken token, bool on);
    void onContractChanged(const QString& text);
    QCoro::Task<> lookup();
    QCoro::Task<> addPreview();
    void switchToken(const WalletLibToken& token, bool on) { launch(toggle(token, on)); }
    void switchPasted(const WalletToken& token, bool on) { launch(togglePasted(token, on)); }
    void startLookup() { launch(lookup()); }
    void startAdd() { launch(addPreview()); }

    // Both texts are one contract: EVM addresses compare without case on an EVM network.
    static bool sameContract(const QString& family, const QString& a, const QString& b);
    // The toast after a change: "hide", "remove", else added.
    static QString doneText(const QString& op, const QString& symbol);

protected:
    void retranslate() override;

private:
    QCoro::Task<> search(QString q, int page);
    void replaceRow(qint64 id, const WalletLibToken& token);
    void scheduleReload();
    QCoro::Task<> reloadHomes();
    // Every open wallet home once, again while a reload was asked meanwhile.
    QCoro::Task<> refreshLiveHomes();
    void syncNetwork();
    std::optional<WalletConfig> homeConfig() const;
    void say(const QString& text, MessageType type) const;

    WalletAddTokenDeps m_deps;
    WalletNet m_net;
    QString m_networkKey;
    Rx<WalletAddTokenPhase> m_phase{WalletAddTokenPhase::loading};
    Rx<WalletAddTokenLoadError> m_loadError;
    Rx<std::optional<WalletNetwork>> m_network;
    QString m_iconBase;
    Rx<QList<WalletLibToken>> m_items;
    Rx<bool> m_hasMore{false};
    Rx<bool> m_searching{false};
    Rx<bool> m_loadingMore{false};
    Rx<QString> m_searchError;
    Rx<QString> m_pageError;
    Rx<QString> m_query;
    Rx<QSet<qint64>> m_busyIds;
    int m_page = 0;
    quint64 m_searchGen = 0;
    std::unique_ptr<OneShotTimer> m_debounce;
    Rx<QSet<QString>> m_pastedOff;
    Rx<QSet<QString>> m_pastedBusy;
    Rx<QString> m_contract;
    Rx<bool> m_lookingUp{false};
    Rx<QString> m_contractError;
    Rx<std::optional<WalletTokenPreview>> m_preview;
    Rx<bool> m_adding{false};
    quint64 m_lookupGen = 0;
    bool m_closed = false;
    bool m_reloading = false;
    bool m_reloadAgain = false;
    int m_reloadsDone = 0;
    std::unique_ptr<PageChrome> m_chrome;
};

}  // namespace zk
