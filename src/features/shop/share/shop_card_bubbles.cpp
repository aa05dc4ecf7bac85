/*
 * Turns a message's text into what its chat bubble shows now, and never waits while doing so. look
 * reads the card the batcher holds and, when that is absent or stale, starts load detached; load
 * hands nothing back but advances the revision, and the next look reads the batcher again. Two key
 * sets steer this: a key in flight is not asked twice, and a failed one waits for retry or clear.
 * A generation counter lets clear cut off loads already under way.
 */
#include "features/shop/share/shop_card_bubbles.h"

#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_price_text.h"
#include "services/shop/kit/shop_card_batcher.h"

#include <QPointer>

namespace zk {

namespace shop_card_bubbles_detail {

// The caption is drawn as one plain string that can't carry a strike, so struck spans are dropped:
// "A", struck "B", "C" gives "AC". No spans give an empty text.
QString priceOf(const ShopCardPrice& price) {
    const std::optional<QList<ShopPriceSpan>> spans =
        ShopPriceLook::spans(price.from, price.currency, false, price.ranged(), 14, QString(), 600);
    QString out;
    for (const ShopPriceSpan& s : spans ? *spans : QList<ShopPriceSpan>())
        if (!s.struck) out += s.text;
    return out;
}

// An unknown state gives an empty text, which look leaves out before joining, so a store with only
// a region shows no stray separator.
QString openOf(const ShopOpenState& open) {
    if (open.state == QLatin1String("open")) return zk::tr(QStringLiteral("shopm_open_open"));
    if (open.state == QLatin1String("rest")) return zk::tr(QStringLiteral("shopm_open_rest"));
    if (open.state == QLatin1String("closed")) return zk::tr(QStringLiteral("shopm_open_closed"));
    return {};
}

}  // namespace shop_card_bubbles_detail

ShopCardBubbles::ShopCardBubbles(ShopCardBatcher* batcher, std::function<bool()> live, QObject* parent)
    : QObject(parent), m_batcher(batcher), m_live(std::move(live)) {
    // look and showsCard call m_live unchecked, so it must never stay empty. It is asked on each
    // call, so a gate switched later takes effect at the next paint.
    if (!m_live) m_live = [] { return FeatureGate::isOn(QStringLiteral("shop_preview")); };
}

ShopCardLook ShopCardBubbles::look(const QString& content, bool burning) {
    namespace d = shop_card_bubbles_detail;
    ShopCardLook out;
    if (burning) {
        out.state = ShopCardLook::State::burning;
        out.title = zk::tr(shopCardPreviewKey(content));
        out.key = QStringLiteral("shop_card_bubble_burning");
        return out;
    }
    out.card = cardOf(content);
    if (!out.card || !m_batcher || !m_live()) {
        out.state = ShopCardLook::State::text;
        out.title = ShopCardMsgData::textOf(content);
        out.key = QStringLiteral("shop_card_bubble_text");
        return out;
    }
    const ShopCardRef ref = out.card->ref();
    const QString key = ref.key();
    const std::optional<ShopCardValue> value = m_batcher->peek(ref);
    // Painting repeats often, so both sets are needed here: without m_loading each repaint would
    // ask again, without m_failed a failing card would be asked for endlessly.
    if ((!value || !m_batcher->isFresh(ref)) && !m_loading.contains(key) && !m_failed.contains(key))
        runDetached(load(ref), QStringLiteral("shop card bubble"));
    if (!value) {
        out.state = m_failed.contains(key) ? ShopCardLook::State::retry : ShopCardLook::State::skeleton;
        out.key = m_failed.contains(key) ? QStringLiteral("shop_card_retry") : QStringLiteral("shop_card_skeleton");
        return out;
    }
    if (value->isEmpty()) {
        out.state = ShopCardLook::State::gone;
        out.key = QStringLiteral("shop_card_gone");
        return out;
    }
    // The last two values go in with one arg call, so a "%1" inside a merchantid is not replaced
    // in turn.
    out.key =
        QStringLiteral("shop_card_bubble_%1:%2:%3").arg(out.card->kind).arg(out.card->merchantid, out.card->productid);
    out.owner.merchantid = out.card->merchantid;
    out.owner.productid = out.card->productid;
    if (value->product) {
        out.state = ShopCardLook::State::product;
        out.title = value->product->title;
        out.meta = d::priceOf(value->product->price);
        out.picture = value->product->cover;
    } else {
        out.state = ShopCardLook::State::store;
        out.title = value->store->name;
        QStringList meta;
        for (const QString& part : {d::openOf(value->store->open), value->store->region})
            if (!part.isEmpty()) meta.append(part);
        out.meta = meta.join(QStringLiteral(" · "));
        out.picture = value->store->logoMedia;
        out.owner.productid.clear();
    }
    return out;
}

// Texts that are no card are remembered too, as an empty optional, so they are not parsed again.
// The reference points into the hash and a later call may clear or grow it: copy it, as look and
// retry do, to keep it.
const std::optional<ShopCardMsgData>& ShopCardBubbles::cardOf(const QString& content) const {
    if (const auto it = m_cards.constFind(content); it != m_cards.constEnd()) return *it;
    // Bounded: a few rooms' cards.
    if (m_cards.size() >= 2048) m_cards.clear();
    return *m_cards.insert(content, ShopCardMsgData::parse(content));
}

// Must test the same conditions as look, or a row measured as a card would be painted as text.
bool ShopCardBubbles::showsCard(const QString& content, bool burning) const {
    return !burning && m_batcher && cardOf(content) && m_live();
}

void ShopCardBubbles::retry(const QString& content) {
    const std::optional<ShopCardMsgData> card = cardOf(content);
    if (!card || !m_batcher) return;
    const ShopCardRef ref = card->ref();
    m_failed.remove(ref.key());
    if (!m_loading.contains(ref.key())) runDetached(load(ref), QStringLiteral("shop card bubble"));
    m_revision.set(m_revision.get() + 1);
}

void ShopCardBubbles::clear() {
    // A load begun under generation 0 finds 1 on its return and stops, so it can't remove the mark
    // of a newer load for the same key.
    ++m_generation;
    m_loading.clear();
    m_failed.clear();
    m_revision.set(m_revision.get() + 1);
}

QCoro::Task<> ShopCardBubbles::load(ShopCardRef ref) {
    const QString key = ref.key();
    const quint64 generation = m_generation;
    QPointer<ShopCardBubbles> self(this);
    m_loading.insert(key);
    ++m_asked;
    bool ok = true;
    try {
        auto getting = m_batcher->get(ref);
        co_await getting;
    } catch (...) {
        ok = false;
    }
    // self comes first: the object may have died during the wait, and m_generation is then
    // unreadable.
    if (!self || generation != m_generation) co_return;
    m_loading.remove(key);
    // Not asked again on its own: the next paint would only fail again.
    if (!ok) m_failed.insert(key);
    m_revision.set(m_revision.get() + 1);
}

}  // namespace zk
