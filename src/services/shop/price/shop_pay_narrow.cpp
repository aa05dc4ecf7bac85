/*
 * Converts between the stored form of a product's payment narrowing, a mask of kinds with an
 * optional list of ids, and the set of ticked methods. shopPayNarrowChecked() reads the stored
 * form, shopPayNarrowValue() writes it, and a toggle goes through both. The state, the memo check
 * and the model apply these to a store's loaded methods and reach no verdict until a list is
 * there. The model loads that list and passes each toggle on to its owner.
 */
#include "services/shop/price/shop_pay_narrow.h"

#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"

#include <QPointer>

namespace zk {

qint64 shopPayKindBit(qint64 kind) {
    switch (kind) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;
        case 4: return 8;
        // An unknown kind has no bit, so the mask alone cannot accept it.
        default: return 0;
    }
}

QSet<QString> shopPayNarrowChecked(const QList<ShopPayMethod>& methods, qint64 mask, const QStringList& ids) {
    QSet<QString> out;
    for (const ShopPayMethod& m : methods) {
        // A list of ids decides alone and the mask is ignored; ids the store no longer has simply
        // drop out.
        const bool accepted = ids.isEmpty() ? (shopPayKindBit(m.method) & mask) != 0 : ids.contains(m.pmid);
        if (accepted) out.insert(m.pmid);
    }
    return out;
}

bool shopPayNarrowIsEmpty(const QList<ShopPayMethod>& methods, qint64 mask, const QStringList& ids) {
    return shopPayNarrowChecked(methods, mask, ids).isEmpty();
}

std::optional<QString> shopPayNarrowError(const QList<ShopPayMethod>& methods, qint64 mask, const QStringList& ids) {
    // A store without methods never blocks a product.
    if (!methods.isEmpty() && shopPayNarrowIsEmpty(methods, mask, ids)) return QStringLiteral("shopr_pay_err_none");
    return std::nullopt;
}

// With A and B of kind 1 and C of kind 2, ticking A and C on an old mask of 9 gives present 3,
// chosen 3 and mask 3 | 8 = 11. B shares a chosen kind but is unticked, so the ids become A and C.
// Ticking all three needs no ids.
ShopPayNarrowing shopPayNarrowValue(const QList<ShopPayMethod>& methods, const QSet<QString>& checked, qint64 oldMask) {
    qint64 present = 0;
    qint64 chosen = 0;
    for (const ShopPayMethod& m : methods) {
        present |= shopPayKindBit(m.method);
        if (checked.contains(m.pmid)) chosen |= shopPayKindBit(m.method);
    }
    ShopPayNarrowing out;
    // Bits of kinds the store has no method for are carried over, so a toggle does not lose them.
    out.mask = chosen | (oldMask & ~present);
    bool wholeKinds = true;
    for (const ShopPayMethod& m : methods)
        if ((shopPayKindBit(m.method) & chosen) != 0 && !checked.contains(m.pmid)) wholeKinds = false;
    if (wholeKinds) return out;
    // Once ids are needed they must name every ticked method, whole kinds included, because a
    // non-empty list overrides the mask.
    for (const ShopPayMethod& m : methods)
        if (checked.contains(m.pmid) && !out.ids.contains(m.pmid)) out.ids << m.pmid;
    return out;
}

ShopPayNarrowing shopPayNarrowToggle(const QList<ShopPayMethod>& methods, const ShopPayNarrowing& now,
                                     const QString& pmid, bool on) {
    // Starts from the ticked set, as the ids may be empty while the mask accepts several methods.
    QSet<QString> checked = shopPayNarrowChecked(methods, now.mask, now.ids);
    if (on) {
        checked.insert(pmid);
    } else {
        checked.remove(pmid);
    }
    return shopPayNarrowValue(methods, checked, now.mask);
}

const QList<ShopPayMethod>* ShopPayNarrowMemo::find(const QString& merchantid) const {
    const auto it = m_methods.constFind(merchantid);
    // Null means no list is held for this store, which differs from a list that is empty. The
    // pointer leads into the memo and holds until the memo changes.
    return it == m_methods.constEnd() ? nullptr : &it.value();
}

std::optional<QString> shopPayNarrowCheck(const ShopPayNarrowMemo& memo, const ShopProductEdit& product) {
    const QList<ShopPayMethod>* methods = memo.find(product.merchantid);
    if (!methods) return std::nullopt;
    return shopPayNarrowError(*methods, product.payMask, product.payIds);
}

QSet<QString> ShopPayNarrowState::checked() const {
    if (!methods) return {};
    return shopPayNarrowChecked(*methods, value.mask, value.ids);
}

std::optional<QString> ShopPayNarrowState::error() const {
    if (!methods) return std::nullopt;
    return shopPayNarrowError(*methods, value.mask, value.ids);
}

bool ShopPayNarrowState::pointsOnly() const {
    if (!methods) return false;
    // 2 is the bit of kind 2. A carried-over bit counts against it: an old mask of 10 with just a
    // kind 2 method ticked stays 10, so the answer is false.
    return shopPayNarrowValue(*methods, checked(), value.mask).mask == 2;
}

ShopPayNarrowModel::ShopPayNarrowModel(QString merchantid, ShopPayNarrowing value, Load load, Changed onChanged,
                                       Loaded onLoaded, QObject* parent)
    : QObject(parent),
      m_merchantid(std::move(merchantid)),
      m_load(std::move(load)),
      m_onChanged(std::move(onChanged)),
      m_onLoaded(std::move(onLoaded)) {
    m_state.update([&](ShopPayNarrowState& s) { s.value = std::move(value); });
}

void ShopPayNarrowModel::retry() { runDetached(load(), QStringLiteral("pay narrowing")); }

void ShopPayNarrowModel::toggle(const QString& pmid, bool on) {
    const ShopPayNarrowState& s = m_state.get();
    // Without the list the ticked set cannot be worked out, so a toggle before the first
    // successful load is ignored.
    if (!s.methods) return;
    const ShopPayNarrowing next = shopPayNarrowToggle(*s.methods, s.value, pmid, on);
    // The product takes the value first; the rows then show what it holds.
    if (m_onChanged) m_onChanged(next);
    m_state.update([&](ShopPayNarrowState& st) { st.value = next; });
}

QCoro::Task<> ShopPayNarrowModel::load() {
    // Each load takes a new number, and after the wait a result whose number is no longer current
    // is dropped. The pointer is tested before the number, which is a member.
    const int gen = ++m_gen;
    QPointer<ShopPayNarrowModel> self = this;
    // Methods from an earlier load stay in the state while this one runs, and also if it fails.
    m_state.update([](ShopPayNarrowState& s) { s.failed = false; });
    QList<ShopPayMethod> storeWide;
    bool ok = false;
    try {
        if (m_load) {
            const QList<ShopPayMethod> all = co_await m_load(m_merchantid);
            for (const ShopPayMethod& m : all)
                if (!m.isStoreRow()) storeWide.append(m);
            // Not reached without a loader, so a model built without one ends up as failed.
            ok = true;
        }
    } catch (...) {
        ok = false;
    }
    // Closed meanwhile, or an older load than the last retry.
    if (!self || gen != m_gen) co_return;
    if (!ok) {
        m_state.update([](ShopPayNarrowState& s) { s.failed = true; });
        co_return;
    }
    m_state.update([&](ShopPayNarrowState& s) { s.methods = storeWide; });
    if (m_onLoaded) m_onLoaded(storeWide);
}

}  // namespace zk
