/*
 * Reads the core balance records from JSON and answers the questions the screens ask of them.
 * Small readers such as those for assets, accounts, peers and entries are put together into whole
 * answers: the home page, one account, a page of entries, a transaction, a bill. Where an answer
 * carries entries and assets together, both are read first and then matched, so an entry without
 * its asset rejects the answer. The functions at the end choose label keys and filter entries from
 * records that are already read, and they do not fail.
 */
#include "models/money/balance/balance_records.h"

namespace zk {

namespace balance_records_detail {

using namespace balance_read;

QString name(const char* n) { return QString::fromLatin1(n); }

// Makes sure that the asset of each entry is in the list, since an amount cannot be written
// without its asset's decimals. The error text is passed in because answers name the fault
// differently. No entries means nothing to check, even against an empty asset list.
void checkAssets(const QList<BalanceEntry>& entries, const QList<BalanceAsset>& assets, const char* error) {
    for (const BalanceEntry& e : entries) {
        bool known = false;
        for (const BalanceAsset& a : assets) {
            if (a.asset == e.asset) {
                known = true;
                break;
            }
        }
        if (!known) balanceFail(name(error));
    }
}

QList<BalanceEntry> entryList(const Json& value, const char* listName) {
    return listOf<BalanceEntry>(value, name(listName), &BalanceEntry::fromJson);
}

QList<BalanceAsset> assetList(const Json& value, const char* listName) {
    return listOf<BalanceAsset>(value, name(listName), &BalanceAsset::fromJson);
}

}  // namespace balance_records_detail

BalanceCap BalanceCap::fromJson(const Json& value) {
    using namespace balance_read;
    BalanceCap cap;
    // A null cap leaves the default record and is not an error; any other value must be a map with
    // a boolean "ok".
    if (value.is_null()) return cap;
    const Json& m = map(value, QStringLiteral("cap"));
    cap.ok = boolean(at(m, "ok"), QStringLiteral("cap.ok"));
    cap.reason = str(at(m, "reason"));
    return cap;
}

// The five caps are read apart from one another, so a null among them takes its default while the
// rest keep what was sent.
BalanceCaps BalanceCaps::fromJson(const Json& value) {
    using namespace balance_read;
    BalanceCaps caps;
    caps.transfer = BalanceCap::fromJson(at(value, "transfer"));
    caps.deposit = BalanceCap::fromJson(at(value, "deposit"));
    caps.withdraw = BalanceCap::fromJson(at(value, "withdraw"));
    caps.exchange = BalanceCap::fromJson(at(value, "exchange"));
    caps.receive = BalanceCap::fromJson(at(value, "receive"));
    return caps;
}

BalanceAsset BalanceAsset::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("asset"));
    BalanceAsset a;
    const qint64 decimals = integer(at(m, "decimals"), QStringLiteral("decimals"));
    // Tested on the 64-bit value before it is narrowed to int: 0 and 18 are accepted, 19 rejects
    // the asset.
    if (decimals < 0 || decimals > 18) balanceFail(QStringLiteral("decimals"));
    a.decimals = static_cast<int>(decimals);
    a.asset = str(at(m, "asset"));
    if (a.asset.isEmpty()) balanceFail(QStringLiteral("asset"));
    a.kind = integer(at(m, "kind"), QStringLiteral("kind"));
    a.symbol = str(at(m, "symbol"));
    a.state = integer(at(m, "state"), QStringLiteral("state"));
    const Json& min = at(m, "min");
    // With no minimum given, 1 is taken, the least whole amount above zero.
    a.min = min.is_null() ? BigInt(1) : balanceAmount(min, QStringLiteral("min"));
    a.caps = BalanceCaps::fromJson(at(m, "caps"));
    return a;
}

// Stands in for an asset of which just the code is known. Kind 0 gives the token form, where
// amountUnit() falls back to the code when there is no symbol, and state 1 counts as visible in
// visibleAssets().
BalanceAsset BalanceAsset::placeholder(const QString& code) {
    BalanceAsset a;
    a.asset = code;
    a.kind = 0;
    a.decimals = 0;
    a.state = 1;
    a.min = 1;
    return a;
}

// Kind 1 is money and kind 2 points. Any other value, 0 and unknown ones included, is written as a
// token.
AmountForm BalanceAsset::amountForm() const {
    if (kind == 1) return AmountForm::money;
    return kind == 2 ? AmountForm::points : AmountForm::token;
}

// The fallback to the code is for tokens alone: a token "ABC" without a symbol shows "ABC", while
// money or points without a symbol keep an empty unit.
QString BalanceAsset::amountUnit() const {
    return amountForm() == AmountForm::token && symbol.isEmpty() ? asset : symbol;
}

// Joins an amount with what its asset knows about writing it: decimals, form and unit. The amount
// is handed on as text, so it does not pass through a number type of fewer digits.
QString balanceAssetText(const BigInt& amount, const BalanceAsset& asset, bool masked) {
    return AmountFormat::asset(balanceAmountText(amount), asset.decimals, asset.amountForm(), asset.amountUnit(),
                               masked);
}

BalanceAccount BalanceAccount::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("account"));
    BalanceAccount a;
    a.asset = str(at(m, "asset"));
    a.avail = balanceAmount(at(m, "avail"), QStringLiteral("avail"));
    a.frozen = balanceAmount(at(m, "frozen"), QStringLiteral("frozen"));
    // Named "account.state" in the error, as the asset reader already reports its own field as
    // plain "state".
    a.state = integer(at(m, "state"), QStringLiteral("account.state"));
    return a;
}

BalanceRate BalanceRate::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("rate"));
    BalanceRate r;
    const qint64 s = integer(at(m, "s"), QStringLiteral("rate.s"));
    // The bounds are inclusive and tested before narrowing to int: 36 passes and 37 fails.
    if (s < 0 || s > 36) balanceFail(QStringLiteral("rate.s"));
    r.s = static_cast<int>(s);
    r.m = balanceAmount(at(m, "m"), QStringLiteral("rate.m"));
    return r;
}

BalanceFx BalanceFx::fromJson(const Json& value) {
    using namespace balance_read;
    BalanceFx fx;
    // Without an object the record stays at its defaults, so a home answer can come without
    // exchange rates. Once rates are there they are read strictly, and one bad rate rejects the
    // whole answer.
    if (!value.is_object()) return fx;
    const Json& rates = at(value, "rates");
    if (rates.is_object()) {
        for (auto it = rates.begin(); it != rates.end(); ++it)
            fx.rates.insert(toQString(it.key()), BalanceRate::fromJson(it.value()));
    }
    // Brought to upper case here, so "usd" and "USD" end up as the same value.
    fx.fiat = str(at(value, "fiat")).toUpper();
    fx.source = str(at(value, "source"));
    return fx;
}

// Wants a map, so null is an error here; callers whose peer may be absent go through optional()
// instead. The id may be missing even when the peer is there.
BalancePeer BalancePeer::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("peer"));
    BalancePeer p;
    p.sn = balanceOptId(at(m, "sn"), QStringLiteral("peer.sn"));
    p.name = str(at(m, "name"));
    p.avatar = str(at(m, "avatar"));
    p.realname = str(at(m, "realname"));
    return p;
}

// Null gives none, but a malformed peer still throws.
std::optional<BalancePeer> BalancePeer::optional(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return fromJson(value);
}

BalanceEntry BalanceEntry::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("entry"));
    BalanceEntry e;
    e.entryid = balanceId(at(m, "entryid"), QStringLiteral("entryid"));
    e.txnid = balanceId(at(m, "txnid"), QStringLiteral("txnid"));
    e.asset = str(at(m, "asset"));
    e.type = integer(at(m, "type"), QStringLiteral("type"));
    e.step = integer(at(m, "step"), QStringLiteral("step"));
    // This amount is signed, and balanceTypeLabel() later uses the sign to choose between the
    // outgoing and the incoming label.
    e.delta = balanceDelta(at(m, "delta"), QStringLiteral("delta"));
    e.availAfter = balanceAmount(at(m, "avail_after"), QStringLiteral("avail_after"));
    e.peer = BalancePeer::optional(at(m, "peer"));
    e.time = integer(at(m, "time"), QStringLiteral("time"));
    return e;
}

BalanceHome BalanceHome::fromJson(const Json& value) {
    using namespace balance_read;
    using namespace balance_records_detail;
    const Json& m = map(value, QStringLiteral("home"));
    BalanceHome h;
    h.assets = assetList(at(m, "assets"), "assets");
    h.recent = entryList(at(m, "recent"), "recent");
    h.enable = boolean(at(m, "enable"), QStringLiteral("enable"));
    h.kyc = boolean(at(m, "kyc"), QStringLiteral("kyc"));
    h.accounts = listOf<BalanceAccount>(at(m, "accounts"), QStringLiteral("accounts"), &BalanceAccount::fromJson);
    h.fx = BalanceFx::fromJson(at(m, "fx"));
    // Has to come after both lists are read. From here on, assetOf() finds an asset for each
    // recent entry.
    checkAssets(h.recent, h.assets, "recent.asset");
    return h;
}

// State 0 is left out at once and state 1 is kept without a look at the account. An asset in any
// other state stays as long as its account still holds something: with 0 available and 5 frozen it
// is shown, with both at 0 or no account it is not. The order of the assets is kept.
QList<BalanceAsset> BalanceHome::visibleAssets() const {
    QList<BalanceAsset> out;
    for (const BalanceAsset& a : assets) {
        if (a.state == 0) continue;
        if (a.state != 1) {
            const auto account = accountOf(a.asset);
            if (!account || (account->avail <= 0 && account->frozen <= 0)) continue;
        }
        out.append(a);
    }
    return out;
}

// Gives a copy of the first match, so the caller may keep it after this record is gone. None means
// that the code is not in the answer.
std::optional<BalanceAsset> BalanceHome::assetOf(const QString& code) const {
    for (const BalanceAsset& a : assets)
        if (a.asset == code) return a;
    return std::nullopt;
}

// An asset can be listed without an account, so callers must be ready for none, as visibleAssets()
// is.
std::optional<BalanceAccount> BalanceHome::accountOf(const QString& code) const {
    for (const BalanceAccount& a : accounts)
        if (a.asset == code) return a;
    return std::nullopt;
}

BalanceAccountResp BalanceAccountResp::fromJson(const Json& value) {
    using namespace balance_read;
    using namespace balance_records_detail;
    const Json& m = map(value, QStringLiteral("account_resp"));
    BalanceAccountResp r;
    r.asset = BalanceAsset::fromJson(at(m, "asset"));
    r.recent = entryList(at(m, "recent"), "recent");
    r.account = BalanceAccount::fromJson(at(m, "account"));
    // The list to match against holds this one asset, so an entry of any other asset rejects the
    // answer.
    checkAssets(r.recent, {r.asset}, "recent.asset");
    return r;
}

BalanceEntriesPage BalanceEntriesPage::fromJson(const Json& value) {
    using namespace balance_read;
    using namespace balance_records_detail;
    const Json& m = map(value, QStringLiteral("entries"));
    BalanceEntriesPage p;
    // The asset list must be an array here, though it may be empty: with no items there is nothing
    // to match, and the page is still valid.
    if (!at(m, "assets").is_array()) balanceFail(QStringLiteral("assets"));
    p.assets = assetList(at(m, "assets"), "assets");
    p.items = entryList(at(m, "items"), "items");
    checkAssets(p.items, p.assets, "assets");
    // Read as an optional id, since the last page has none to give.
    p.next = balanceOptId(at(m, "next"), QStringLiteral("next"));
    return p;
}

BalancePeerLookup BalancePeerLookup::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("lookup"));
    BalancePeerLookup l;
    // Checked when it is there, but not kept in the record.
    if (!at(m, "can_receive").is_null()) boolean(at(m, "can_receive"), QStringLiteral("can_receive"));
    l.peer = BalancePeer::fromJson(at(m, "peer"));
    const Json& first = at(m, "first");
    // Null means false, so a lookup without this key is accepted.
    l.first = first.is_null() ? false : boolean(first, QStringLiteral("first"));
    return l;
}

BalanceShopLeg BalanceShopLeg::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("shop_leg"));
    BalanceShopLeg leg;
    // The errors of a leg carry the "shop_leg." prefix, which tells them from the transaction's
    // own merchant and amount.
    leg.merchant = balanceId(at(m, "merchant"), QStringLiteral("shop_leg.merchant"));
    leg.amount = balanceAmount(at(m, "amount"), QStringLiteral("shop_leg.amount"));
    leg.credited = onlyTrue(at(m, "credited"));
    return leg;
}

// Reads the asset sent along with a transaction or a bill and insists that it is the one named by
// code. With another asset's view, the amounts beside it would be written with the wrong decimals
// and unit: 1234 is 12.34 with two decimals but 1.234 with three.
BalanceAsset balanceAssetView(const Json& value, const QString& code) {
    if (!value.is_object()) balanceFail(QStringLiteral("asset_view"));
    BalanceAsset a = BalanceAsset::fromJson(value);
    if (a.asset != code) balanceFail(QStringLiteral("asset_view"));
    return a;
}

BalanceTxn BalanceTxn::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("txn"));
    BalanceTxn t;
    // Kept in a local because it serves to verify the view below; afterwards the code is found in
    // assetView.
    const QString asset = str(at(m, "asset"));
    t.txnid = balanceId(at(m, "txnid"), QStringLiteral("txnid"));
    t.role = str(at(m, "role"));
    t.type = integer(at(m, "type"), QStringLiteral("type"));
    t.src = integer(at(m, "src"), QStringLiteral("src"));
    t.assetView = balanceAssetView(at(m, "asset_view"), asset);
    t.amount = balanceAmount(at(m, "amount"), QStringLiteral("amount"));
    const Json& fee = at(m, "fee");
    // A missing fee counts as zero, but a fee that is present has to be a valid amount.
    t.fee = fee.is_null() ? BigInt(0) : balanceAmount(fee, QStringLiteral("fee"));
    t.state = integer(at(m, "state"), QStringLiteral("state"));
    t.failCode = str(at(m, "fail_code"));
    t.peer = BalancePeer::optional(at(m, "peer"));
    t.remark = str(at(m, "remark"));
    t.createTime = integer(at(m, "create_time"), QStringLiteral("create_time"));
    // May be absent, unlike the creation time above, which is required.
    t.doneTime = optInteger(at(m, "done_time"), QStringLiteral("done_time"));
    t.merchant = balanceOptId(at(m, "merchant"), QStringLiteral("merchant"));
    const Json& legs = at(m, "shop_legs");
    // Anything but an array leaves the list of legs empty. Inside an array the reading is strict
    // again, and one bad leg rejects the transaction.
    if (legs.is_array())
        for (const Json& leg : legs) t.shopLegs.append(BalanceShopLeg::fromJson(leg));
    return t;
}

BalanceBillGroup BalanceBillGroup::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("group"));
    BalanceBillGroup g;
    g.type = integer(at(m, "type"), QStringLiteral("type"));
    g.dir = str(at(m, "dir"));
    g.amount = balanceAmount(at(m, "amount"), QStringLiteral("amount"));
    g.count = integer(at(m, "count"), QStringLiteral("count"));
    return g;
}

BalanceBill BalanceBill::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("bill"));
    BalanceBill b;
    const QString asset = str(at(m, "asset"));
    b.assetView = balanceAssetView(at(m, "asset_view"), asset);
    // Income and expense are taken as sent and are not compared with the sums of the groups.
    b.income = balanceAmount(at(m, "income"), QStringLiteral("income"));
    b.expense = balanceAmount(at(m, "expense"), QStringLiteral("expense"));
    b.groups = listOf<BalanceBillGroup>(at(m, "groups"), QStringLiteral("groups"), &BalanceBillGroup::fromJson);
    return b;
}

BalanceSendResult BalanceSendResult::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("result"));
    BalanceSendResult r;
    // The peer has to be a map although nothing of it is kept; its id is checked further down.
    const Json& peer = map(at(m, "peer"), QStringLiteral("result.peer"));
    r.txnid = balanceId(at(m, "txnid"), QStringLiteral("txnid"));
    r.state = integer(at(m, "state"), QStringLiteral("state"));
    r.asset = str(at(m, "asset"));
    r.amount = balanceAmount(at(m, "amount"), QStringLiteral("amount"));
    // This and the next call are made for their checks; the values read are dropped.
    balanceOptId(at(peer, "sn"), QStringLiteral("peer.sn"));
    optInteger(at(m, "done_time"), QStringLiteral("done_time"));
    return r;
}

// Returns the key of a label, not the text to show. The step is looked at first, then the type,
// and for types that go both ways the sign of the amount decides.
QString balanceTypeLabel(const BalanceEntry& e) {
    const bool out = e.delta < 0;
    // These two steps outrank the type: an entry of type 3 with step 4 is labelled a refund and
    // not a transfer.
    if (e.step == 4 || e.step == 23) return QStringLiteral("balance_type_refund");
    switch (e.type) {
    case 11: return QStringLiteral("balance_type_shop_pay");
    case 12: return QStringLiteral("balance_type_shop_settle");
    case 13: return out ? QStringLiteral("balance_type_shop_refund_out") : QStringLiteral("balance_type_shop_refund");
    case 15: return QStringLiteral("balance_type_shop_subsidy");
    case 1: return QStringLiteral("balance_type_grant");
    case 2: return QStringLiteral("balance_type_revoke");
    case 3: return out ? QStringLiteral("balance_type_transfer_out") : QStringLiteral("balance_type_transfer_in");
    case 4:
    // Types 4 and 5 share their labels: a delta of -500 reads as a payment, 500 as a collection.
    // Zero counts as incoming.
    case 5: return out ? QStringLiteral("balance_type_pay") : QStringLiteral("balance_type_collect");
    case 6: return QStringLiteral("balance_type_deposit");
    case 7: return QStringLiteral("balance_type_withdraw");
    default: return QStringLiteral("balance_type_other");
    }
}

// Gives a title key for the shop types and none for the rest, so the caller knows when to title
// the transaction in another way.
std::optional<QString> balanceShopTxnTitle(const BalanceTxn& t) {
    // For type 12 the source picks a finer title. A source not listed here falls through to the
    // switch and gets the general settlement title.
    if (t.type == 12) {
        if (t.src == 53) return QStringLiteral("balance_type_shop_release");
        if (t.src == 55) return QStringLiteral("balance_type_shop_feebill");
        if (t.src == 56) return QStringLiteral("balance_type_shop_adjust");
    }
    switch (t.type) {
    case 11: return QStringLiteral("balance_type_shop_pay");
    case 12: return QStringLiteral("balance_type_shop_settle");
    // A transaction goes by the user's role here, where balanceTypeLabel() goes by the sign of the
    // entry's delta.
    case 13: return t.payer() ? QStringLiteral("balance_type_shop_refund_out") : QStringLiteral("balance_type_shop_refund");
    case 15: return QStringLiteral("balance_type_shop_subsidy");
    default: return std::nullopt;
    }
}

// Copies the entries in their order and leaves out those of step 41. The input is not changed, so
// the full list remains with the caller.
QList<BalanceEntry> balanceShownEntries(const QList<BalanceEntry>& entries) {
    QList<BalanceEntry> out;
    for (const BalanceEntry& e : entries)
        if (e.step != 41) out.append(e);
    return out;
}

}  // namespace zk
