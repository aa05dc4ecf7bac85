/*
 * Backs a form that adds one pay method to a store, with plain helper functions for the options
 * and request bodies and a QObject model for the choices. The choose methods write m_state through
 * set(), which emits changed, and selecting kind 3 or 5 starts a detached load of what that kind
 * needs. runSubmit() builds the body, settles an earlier unanswered save through checkCreate(),
 * then sends and emits done(true) on success. The coroutines hold a QPointer to the sheet and test
 * it together with m_closed after a co_await, before touching members again.
 */
#include "features/shop/pay/shop_pay_add_sheet.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/common/json_read.h"

#include <QDateTime>
#include <QPointer>

namespace zk {

namespace shop_pay_add_sheet_detail {

QString errorText(const std::exception& error) {
    if (const auto* pay = dynamic_cast<const ShopPayError*>(&error)) return pay->text();
    return zk::tr(QStringLiteral("msg_load_failed"));
}

// A bound QR code is sent as its balance method's id.
Json qrBody(const QString& balPmid) { return Json{{"method", 5}, {"bal_pmid", toStd(balPmid)}}; }

// A row of the store holds what body added.
bool madeBy(const ShopPayMethod& m, const QString& merchantid, const Json& body) {
    // saveBody gives the stored row the same shape as a sent body, so the two compare field by
    // field. pmid is not among the compared names, as a new body carries just the placeholder "0"
    // there.
    const Json row = m.saveBody(merchantid);
    // A missing or unreadable method becomes 0, which falls to default and matches nothing.
    switch (json_read::lenientInteger(body.value("method", Json())).value_or(0)) {
        case 1:
        case 2:
            return shopCreateSame(row, body, {"method", "locationid", "asset"});
        case 3:
            return shopCreateSame(row, body, {"method", "locationid", "networkid", "tokenid", "address"});
        case 4:
            return shopCreateSame(row, body, {"method", "locationid", "note"});
        default:
            return false;
    }
}

}  // namespace shop_pay_add_sheet_detail

// Network "12" with token "7" gives "12|7"; its native coin is "12|0".
QString shopPayPair(const QString& networkid, const QString& tokenid) {
    return networkid + QLatin1Char('|') + tokenid;
}

bool shopPayPairTaken(const ShopPayList& list, const QString& networkid, const QString& tokenid) {
    // Rows in state 0 do not count, so their pair can be offered again.
    for (const ShopPayMethod& m : list.methods)
        if (m.method == 3 && m.state != 0 && m.networkid == networkid && m.tokenid == tokenid) return true;
    return false;
}

AppSelectOptions<QString> shopPayPairOptions(const QList<ShopCryptoNet>& nets, const ShopPayList& list) {
    AppSelectOptions<QString> out;
    for (const ShopCryptoNet& n : nets) {
        const WalletNetwork& net = n.network;
        // This drops networks that have nothing to offer from the start; the check after the token
        // loop drops those whose coin and tokens are all taken or excluded.
        if (net.native.symbol.isEmpty() && net.tokens.isEmpty()) continue;
        AppSelectOption<QString> group;
        group.value = QStringLiteral("net:") + n.networkid;
        group.label = net.name;
        if (!net.native.symbol.isEmpty() && !shopPayPairTaken(list, n.networkid, QStringLiteral("0"))) {
            AppSelectOption<QString> coin;
            coin.value = shopPayPair(n.networkid, QStringLiteral("0"));
            coin.label = net.native.symbol;
            coin.subtitle = zk::tr(QStringLiteral("shoppay_native"));
            group.children.push_back(std::move(coin));
        }
        // Ids of 0 or less are skipped too: a token with id 0 would produce the same
        // "<networkid>|0" value as the native coin.
        for (const WalletToken& t : net.tokens) {
            // Unreviewed tokens a user added are never offered.
            if (t.tokenId <= 0 || t.user == 2) continue;
            const QString id = QString::number(t.tokenId);
            if (shopPayPairTaken(list, n.networkid, id)) continue;
            AppSelectOption<QString> token;
            token.value = shopPayPair(n.networkid, id);
            token.label = t.symbol;
            if (!t.name.isEmpty()) token.subtitle = t.name;
            group.children.push_back(std::move(token));
        }
        if (!group.children.empty()) out.push_back(std::move(group));
    }
    return out;
}

std::optional<ShopCryptoNet> shopPayNetOfPair(const QList<ShopCryptoNet>& nets, const QString& pair) {
    const QString id = pair.section(QLatin1Char('|'), 0, 0);
    // A group value such as "net:12" has no bar and so names no network, while "12|7" looks up
    // "12".
    if (!pair.contains(QLatin1Char('|'))) return std::nullopt;
    for (const ShopCryptoNet& n : nets)
        if (n.networkid == id) return n;
    return std::nullopt;
}

QList<ShopOwnerAddress> shopPayAddressesFor(const QList<ShopOwnerAddress>& addresses, const WalletNetwork& network) {
    QList<ShopOwnerAddress> out;
    for (const ShopOwnerAddress& a : addresses)
        if (a.usableOn(network)) out.append(a);
    return out;
}

QList<qint64> shopPayAddKinds(bool walletOn, bool balanceOn) {
    // The order here is the order of the result: wallet off and balance on gives 1, 2, 4, 5.
    QList<qint64> out{1, 2};
    if (walletOn) out << 3;
    out << 4;
    if (balanceOn) out << 5;
    return out;
}

Json shopPayNewBody(qint64 kind, const ShopPayStore& store, const QString& pair, const ShopOwnerAddress* address,
                    const ShopLabels& note) {
    // The fields up to state are common to the kinds; the switch adds what one kind needs. Kind 5
    // gets no extra field, because runSubmit sends a code through qrBind instead of this body.
    Json body = Json::object();
    body["merchantid"] = toStd(store.merchantid);
    body["pmid"] = "0";
    body["version"] = "";
    body["locationid"] = "0";
    body["ref_pmid"] = "0";
    body["method"] = kind;
    body["state"] = 1;
    switch (kind) {
        case 1:
            body["asset"] = toStd(store.currency);
            break;
        case 2:
            body["asset"] = "PTS";
            // Points use this fixed asset, whatever the store's currency is.
            break;
        case 3:
            body["networkid"] = toStd(pair.section(QLatin1Char('|'), 0, 0));
            // Section 1 runs to the end of the string, so "12|7" gives networkid "12" and tokenid
            // "7". An empty pair leaves both empty.
            body["tokenid"] = toStd(pair.section(QLatin1Char('|'), 1));
            // A null address is accepted and becomes an empty string with source 0; canSubmit() is
            // what demands a real one for kind 3.
            body["address"] = toStd(address ? address->address : QString());
            body["addr_src"] = address ? address->addrSrc : 0;
            break;
        case 4:
            body["note"] = shopPayNoteBody(note);
            break;
        default:
            break;
    }
    return body;
}

bool shopPayHasActiveQr(const ShopPayList& list) {
    for (const ShopPayMethod& m : list.methods)
        if (m.method == 5 && m.state == 1) return true;
    return false;
}

ShopPayAddSheet::ShopPayAddSheet(ShopPayAddDeps deps, ShopPayStore store, ShopPayList list, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_list(std::move(list)) {
    m_builtAt = m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

ShopPayAddSheet::~ShopPayAddSheet() {
    m_closed = true;
}

// All writes to m_state go through here. Fields that belong together should be set in one change,
// since listeners may read the state as soon as changed is emitted.
void ShopPayAddSheet::set(const std::function<void(ShopPayAddState&)>& change) {
    change(m_state);
    Q_EMIT changed();
}

QString ShopPayAddSheet::addressKey(const ShopOwnerAddress& a) {
    // The source prefix keeps one address known from two sources apart: "1_abc" and "2_abc" are
    // different choices.
    return QString::number(a.addrSrc) + QLatin1Char('_') + a.address;
}

QList<qint64> ShopPayAddSheet::kinds() const {
    // Without a featureOn callback both flags count as off, which leaves kinds 1, 2 and 4.
    const auto on = [this](const char* flag) {
        return m_deps.featureOn && m_deps.featureOn(QString::fromLatin1(flag));
    };
    return shopPayAddKinds(on("wallet"), on("balance"));
}

bool ShopPayAddSheet::canSubmit() const {
    if (m_state.busy || !m_state.kind) return false;
    switch (*m_state.kind) {
        case 1:
            return !m_store.currency.isEmpty();
        case 2:
            return m_list.pointsAllowed;
        case 3:
            return chosenNet().has_value() && chosenAddress() != nullptr;
        case 4:
            // A note with errors does not block here; runSubmit() checks it, so that pressing
            // submit can bring up the errors for required text.
            return true;
        case 5:
            return m_state.candidate.has_value();
        default:
            return false;
    }
}

AppSelectOptions<QString> ShopPayAddSheet::pairOptions() const {
    return m_state.nets ? shopPayPairOptions(*m_state.nets, m_list) : AppSelectOptions<QString>{};
}

std::optional<ShopCryptoNet> ShopPayAddSheet::chosenNet() const {
    if (!m_state.nets || !m_state.pair) return std::nullopt;
    return shopPayNetOfPair(*m_state.nets, *m_state.pair);
}

QList<ShopOwnerAddress> ShopPayAddSheet::offeredAddresses() const {
    const std::optional<ShopCryptoNet> net = chosenNet();
    return net ? shopPayAddressesFor(m_state.addresses, net->network) : QList<ShopOwnerAddress>{};
}

// The pointer goes into m_state.addresses and is valid only until that list is replaced, so copy
// the address before a co_await, as runSubmit() does.
const ShopOwnerAddress* ShopPayAddSheet::chosenAddress() const {
    if (!m_state.addressKey) return nullptr;
    for (const ShopOwnerAddress& a : m_state.addresses)
        if (addressKey(a) == *m_state.addressKey) return &a;
    return nullptr;
}

bool ShopPayAddSheet::choosable(const ShopQrCandidate& candidate) const {
    // Cooling is judged at m_builtAt and not at the current time, so the answer for a candidate
    // stays the same until the candidates are loaded again.
    return !candidate.bound && !candidate.coolingAt(m_builtAt);
}

QMap<QString, QString> ShopPayAddSheet::noteErrors() const {
    return shopPayNoteErrors(m_note.read(), m_store.lang, m_state.showRequired);
}

void ShopPayAddSheet::chooseKind(qint64 kind) {
    if (m_state.busy || !kinds().contains(kind)) return;
    set([kind](ShopPayAddState& s) { s.kind = kind; });
    // After a failed load nets is still unset and cryptoLoading is false, so choosing kind 3 again
    // starts another attempt. The QR line below works the same way.
    if (kind == 3 && !m_state.nets && !m_state.cryptoLoading) runDetached(loadCrypto(), QStringLiteral("shop pay add"));
    if (kind == 5 && !m_state.candidates && !m_state.qrLoading) runDetached(loadQr(), QStringLiteral("shop pay add"));
}

void ShopPayAddSheet::choosePair(const QString& pair) {
    if (m_state.busy) return;
    set([&](ShopPayAddState& s) { s.pair = pair; });
    // A chosen address that cannot receive on the new network goes.
    const ShopOwnerAddress* address = chosenAddress();
    // Read after the new pair is set, so the test uses the new network. A pair that names no
    // loaded network also clears the address.
    const std::optional<ShopCryptoNet> net = chosenNet();
    if (address && (!net || !address->usableOn(net->network))) set([](ShopPayAddState& s) { s.addressKey.reset(); });
}

void ShopPayAddSheet::chooseAddress(const QString& key) {
    if (m_state.busy) return;
    // A key outside the addresses offered for the chosen pair is ignored and the earlier choice
    // stays.
    for (const ShopOwnerAddress& a : offeredAddresses())
        if (addressKey(a) == key) set([&](ShopPayAddState& s) { s.addressKey = key; });
}

void ShopPayAddSheet::chooseCandidate(const QString& balPmid) {
    if (m_state.busy || !m_state.candidates) return;
    // A bound or cooling code is ignored, leaving the previous candidate in place.
    for (const ShopQrCandidate& c : *m_state.candidates)
        if (c.balPmid == balPmid && choosable(c)) set([&](ShopPayAddState& s) { s.candidate = balPmid; });
}

void ShopPayAddSheet::retryCrypto() {
    if (!m_state.cryptoLoading) runDetached(loadCrypto(), QStringLiteral("shop pay add"));
}

void ShopPayAddSheet::retryQr() {
    if (!m_state.qrLoading) runDetached(loadQr(), QStringLiteral("shop pay add"));
}

QCoro::Task<> ShopPayAddSheet::loadCrypto() {
    namespace d = shop_pay_add_sheet_detail;
    if (!m_deps.api) co_return;
    set([](ShopPayAddState& s) {
        s.cryptoLoading = true;
        s.cryptoError.reset();
    });
    // The sheet can be destroyed while a read is pending; the QPointer then turns null and the
    // coroutine ends without using this.
    QPointer<ShopPayAddSheet> self = this;
    ShopPayApi* api = m_deps.api;
    try {
        auto readNets = api->cryptoNets(QStringLiteral("mainnet"));
        QList<ShopCryptoNet> nets = co_await readNets;
        if (!self || m_closed) co_return;
        auto readAddresses = api->ownerAddresses(QStringLiteral("mainnet"));
        QList<ShopOwnerAddress> addresses = co_await readAddresses;
        if (!self || m_closed) co_return;
        set([&](ShopPayAddState& s) {
            // Networks and addresses are published together after both reads succeed. If the
            // second read fails, the networks just read are dropped and the error is shown.
            s.nets = std::move(nets);
            s.addresses = std::move(addresses);
            s.cryptoLoading = false;
        });
    } catch (const std::exception& error) {
        // A failed read throws when the coroutine resumes, so the sheet may be gone here as well.
        if (!self || m_closed) co_return;
        const QString text = d::errorText(error);
        set([&](ShopPayAddState& s) {
            s.cryptoLoading = false;
            s.cryptoError = text;
        });
    }
}

QCoro::Task<> ShopPayAddSheet::loadQr() {
    namespace d = shop_pay_add_sheet_detail;
    if (!m_deps.api) co_return;
    set([](ShopPayAddState& s) {
        s.qrLoading = true;
        s.qrError.reset();
    });
    QPointer<ShopPayAddSheet> self = this;
    try {
        auto read = m_deps.api->qrCandidates(m_store.merchantid);
        QList<ShopQrCandidate> list = co_await read;
        if (!self || m_closed) co_return;
        // Set before the candidates are published, because listeners to changed may call
        // choosable(), which depends on this time.
        m_builtAt = m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
        set([&](ShopPayAddState& s) {
            s.candidates = std::move(list);
            s.qrLoading = false;
        });
    } catch (const std::exception& error) {
        if (!self || m_closed) co_return;
        const QString text = d::errorText(error);
        set([&](ShopPayAddState& s) {
            s.qrLoading = false;
            s.qrError = text;
        });
    }
}

void ShopPayAddSheet::goBalance() {
    // Emitted before the route is opened, so the sheet is asked to close first.
    Q_EMIT done(false);
    if (m_deps.open) m_deps.open(RouteId::balanceMethods);
}

void ShopPayAddSheet::goWallet() {
    Q_EMIT done(false);
    if (m_deps.open) m_deps.open(RouteId::mainWallet);
}

void ShopPayAddSheet::submit() {
    runDetached(runSubmit(), QStringLiteral("shop pay add"));
}

QCoro::Task<> ShopPayAddSheet::runSubmit() {
    if (!canSubmit() || !m_deps.api) co_return;
    const qint64 kind = *m_state.kind;
    QPointer<ShopPayAddSheet> self = this;
    // An invalid note sends nothing. Raising showRequired makes noteErrors() ask for the required
    // texts from then on.
    if (kind == 4 && !shopPayNoteValid(m_note.read(), m_store.lang)) {
        set([](ShopPayAddState& s) { s.showRequired = true; });
        co_return;
    }
    const ShopOwnerAddress* chosen = chosenAddress();
    // Copied because the pointer into m_state.addresses might not survive the wait for the
    // confirmation.
    const std::optional<ShopOwnerAddress> address = chosen ? std::optional<ShopOwnerAddress>(*chosen) : std::nullopt;
    if (kind == 3) {
        // Without a confirmPublic callback a crypto method is not saved at all.
        if (!m_deps.confirmPublic) co_return;
        const QString shown = address ? address->address : QString();
        auto asking = m_deps.confirmPublic(shown);
        const bool yes = co_await asking;
        if (!yes || !self || m_closed) co_return;
    }
    const Json body =
        shopPayNewBody(kind, m_store, m_state.pair.value_or(QString()), address ? &*address : nullptr, m_note.read());
    set([](ShopPayAddState& s) { s.busy = true; });
    ShopPayApi* api = m_deps.api;
    const QString merchantid = m_store.merchantid;
    const QString balPmid = m_state.candidate.value_or(QString());
    // The form kept for a later comparison. For a code it is the method and bal_pmid, the fields
    // checkCreate() needs to find its candidate.
    const Json sent = kind == 5 ? shop_pay_add_sheet_detail::qrBody(balPmid) : body;
    if (m_create.open()) {
        const bool go = co_await checkCreate(sent);
        if (!self || m_closed) co_return;
        // False means either that the earlier save's fate is still unknown or that it was found
        // and done(true) has already been emitted. In both cases nothing is sent.
        if (!go) {
            set([](ShopPayAddState& s) { s.busy = false; });
            co_return;
        }
    }
    std::optional<Result> answer;
    if (kind == 5) {
        auto binding = api->qrBind(merchantid, balPmid);
        answer = co_await binding;
    } else if (kind == 4) {
        auto saving = api->savePlain(body);
        answer = co_await saving;
    } else {
        auto saving = api->save(body);
        answer = co_await saving;
    }
    if (!self || m_closed) co_return;
    // Recorded before busy drops, so a further submit already sees whether this save was left
    // uncertain.
    if (answer) m_create.answered(shopReplyUncertain(*answer), sent);
    set([](ShopPayAddState& s) { s.busy = false; });
    // On failure the sheet stays open with its choices intact, ready for another try.
    if (answer && answer->isSuccess()) Q_EMIT done(true);
}

QCoro::Task<bool> ShopPayAddSheet::checkCreate(Json body) {
    namespace d = shop_pay_add_sheet_detail;
    QPointer<ShopPayAddSheet> self = this;
    ShopPayApi* api = m_deps.api;
    const QString merchantid = m_store.merchantid;
    // The lookup uses the body of the earlier save, not the new one, since the choices may have
    // changed in between. It is a copy, so it outlives the forget() below.
    const Json sent = m_create.sent();
    ShopCreateSeen seen = ShopCreateSeen::unknown;
    if (json_read::lenientInteger(sent.value("method", Json())) == 5) {
        // A code is bound when its candidate says so.
        const QString balPmid = toQString(sent.value("bal_pmid", std::string()));
        const std::function<QCoro::Task<QList<ShopQrCandidate>>()> list = [api, merchantid] { return api->qrCandidates(merchantid); };
        const std::function<bool(const ShopQrCandidate&)> matches = [balPmid](const ShopQrCandidate& c) {
            return c.balPmid == balPmid && c.bound;
        };
        auto looking = ShopCreateCheck::lookUp<ShopQrCandidate>(list, matches);
        const ShopCreateLookup<ShopQrCandidate> got = co_await looking;
        seen = got.seen;
    } else {
        // This lambda is itself a coroutine, and its captures live in the closure rather than in
        // the coroutine frame, so they must be kept alive across the co_await. The lambda for
        // codes above merely returns a task and has no such need.
        const std::function<QCoro::Task<QList<ShopPayMethod>>()> list = keepCaptures([api, merchantid]() -> QCoro::Task<QList<ShopPayMethod>> {
            ShopPayList all = co_await api->list(merchantid);
            co_return std::move(all.methods);
        });
        const std::function<bool(const ShopPayMethod&)> matches = [merchantid, sent](const ShopPayMethod& m) {
            // A live row must agree in the fields its kind compares: an earlier points save
            // matches a row of method 2 with the same locationid and asset.
            return m.state != 0 && d::madeBy(m, merchantid, sent);
        };
        auto looking = ShopCreateCheck::lookUp<ShopPayMethod>(list, matches);
        const ShopCreateLookup<ShopPayMethod> got = co_await looking;
        seen = got.seen;
    }
    if (!self || m_closed) co_return false;
    if (m_deps.toast)
        m_deps.toast(zk::tr(shopCreateSeenKey(seen)), seen == ShopCreateSeen::unknown ? MessageType::warn : MessageType::info);
    // The record is kept here, so the next submit repeats the lookup before sending.
    if (seen == ShopCreateSeen::unknown) co_return false;
    // Compared before forget(), which drops the record it is compared with.
    const bool same = m_create.same(body);
    m_create.forget();
    // If the earlier points save is found and points are submitted again, the work is already done
    // and the sheet closes. If the owner has switched to an offline note, the bodies differ and
    // the new save goes on.
    if (seen == ShopCreateSeen::found && same) {
        Q_EMIT done(true);
        co_return false;
    }
    co_return true;
}

}  // namespace zk
