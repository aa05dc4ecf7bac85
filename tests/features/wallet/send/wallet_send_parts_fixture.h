// The send page's parts without their controller: a context over the send
// fixture's deps, the form, relay, signer and tracker wired as the controller
// wires them, and a load that fills what the controller's load would (the
// account, the configuration, the vault's addresses, the assets and balances).
#pragma once

#include "features/wallet/send/wallet_send_context.h"
#include "features/wallet/send/wallet_send_fixture.h"
#include "features/wallet/send/wallet_send_form.h"
#include "features/wallet/send/wallet_send_relay.h"
#include "features/wallet/send/wallet_send_signer.h"
#include "features/wallet/send/wallet_send_tracker.h"

#include "core/uncaught_error.h"

#include <memory>

namespace zk::test {

// Builds the send page's form, relay, signer and tracker over one shared context and brings them
// to an open form without a controller. The constructor hands the context a page object, a closed
// flag and a way to run detached tasks, and gives the tracker a reload that is merely counted. The
// fixture's makeParts then fills the context in the order the parts need: account, configuration,
// own addresses, assets, phase and balances. After that prepare fills the form and asks the signer
// for a plan.
struct WalletSendParts {
    // The lambdas capture this and the parts are built on the context, so the struct must stay
    // where it was constructed; the fixture hands it out in a unique_ptr.
    WalletSendParts(WalletSendDeps deps, std::optional<WalletSendPreset> preset)
        : context(std::move(deps), std::move(preset), &page, [this] { return closed; },
                  [](QCoro::Task<> task) { runDetached(std::move(task), QStringLiteral("wallet send parts test")); }),
          form(std::make_unique<WalletSendForm>(context)),
          relay(std::make_unique<WalletSendRelay>(context)),
          signer(std::make_unique<WalletSendSigner>(context, *form, *relay)),
          tracker(std::make_unique<WalletSendTracker>(context, *form, *signer, *relay, [this]() -> QCoro::Task<> {
              ++reloads;
              co_return;
          })) {}

    QObject page;
    // The context asks for this through a lambda at the time it needs it, so a test can set it
    // midway to play a page that was left.
    bool closed = false;
    // Counts how often the tracker asked for a reload; nothing is loaded again.
    int reloads = 0;
    // Declared after what its constructor refers to and before the parts that use it. Members are
    // destroyed in reverse, so the parts go before the context.
    WalletSendContext context;
    std::unique_ptr<WalletSendForm> form;
    std::unique_ptr<WalletSendRelay> relay;
    std::unique_ptr<WalletSendSigner> signer;
    std::unique_ptr<WalletSendTracker> tracker;
};

class WalletSendPartsFixture : public WalletSendFixture {
protected:
    // None (the test failed) when the configuration did not load; callers ASSERT on it.
    std::unique_ptr<WalletSendParts> makeParts(WalletSendDeps d, std::optional<WalletSendPreset> preset = std::nullopt) {
        auto parts = std::make_unique<WalletSendParts>(std::move(d), std::move(preset));
        WalletSendContext& c = parts->context;
        c.setSn(kSn);
        const Reply<WalletConfig> config = await(repo->config(WalletNet::mainnet));
        if (!config.value) {
            ADD_FAILURE() << "no wallet configuration: " << config.result.message().toStdString();
            return nullptr;
        }
        c.setConfig(config.value);
        const wallet::WalletAddresses vault = await(channel->walletAddresses(kSn));
        QMap<QString, QString> own;
        for (const char* family : {"evm", "tron", "btc", "sol"})
            own.insert(QString::fromLatin1(family), vault.of(QString::fromLatin1(family), false));
        c.setOwn(own);
        QList<WalletSendAsset> assets;
        // A network's native coin goes before its tokens, so the first asset, which the form
        // starts on, is the first network's native coin.
        for (const WalletNetwork& n : config.value->networks) {
            assets << WalletSendAsset{n, n.native};
            for (const WalletToken& t : n.tokens) assets << WalletSendAsset{n, t};
        }
        // Taking the first element of an empty list is not allowed, so this has to come before the
        // choice below.
        if (assets.isEmpty()) {
            ADD_FAILURE() << "the wallet configuration has no asset";
            return nullptr;
        }
        parts->form->setAssets(assets);
        parts->form->choose(assets.first());
        c.setPhase(WalletSendPhase::form);
        await(parts->form->refreshBalances(c.nextLoad()));
        return parts;
    }
    std::unique_ptr<WalletSendParts> makeParts() { return makeParts(deps()); }

    // Fills the form and prepares; none when the prepare step refused.
    std::optional<WalletSendPlan> prepare(WalletSendParts& p, const QString& network, const QString& contract,
                                          const QString& to, const QString& amount) {
        // An asset that is not listed changes nothing and the previous choice stays, so callers
        // have to name one from the configuration.
        for (const WalletSendAsset& a : p.form->assets().get())
            if (a.network.key == network && a.token.contract.compare(contract, Qt::CaseInsensitive) == 0) p.form->select(a);
        p.form->setAddress(to);
        p.form->setAmount(amount);
        const std::optional<WalletSendInput> input = p.form->input();
        // A form without a complete input fails the test, while an empty result of the prepare
        // step is an ordinary answer that the caller judges.
        EXPECT_TRUE(input) << network.toStdString();
        if (!input) return std::nullopt;
        // The callback says yes at once for whatever asset it is handed, so the prepare step does
        // not wait on it.
        return await(p.signer->prepare(*input, [](WalletSendAsset) -> QCoro::Task<bool> { co_return true; }));
    }
};

}  // namespace zk::test
