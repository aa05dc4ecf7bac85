// What the chat's card bubbles show (the chat paints its rows, so a bubble is
// no widget: this keeps their state). A bubble first shows what the shared
// card batcher holds, fresh or not, and asks it only for a card it lacks or
// holds stale; every card asked while one frame paints goes in one batch
// request. A failed load shows the retry line only while nothing was shown,
// and is not asked again until a tap retries. A burning message (an unopened
// burn-after-reading one) never loads: it shows the preview word alone.
#pragma once

#include "core/rx.h"
#include "models/shop/common/shop_card_msg.h"
#include "services/shop/media/shop_media_signer.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopCardBatcher;

struct ShopCardLook {
    enum class State { text, burning, skeleton, retry, gone, product, store };
    State state = State::text;
    QString title;  // text and burning: the line shown
    QString meta;   // a product's price, a store's open state and region
    std::optional<ShopMedia> picture;
    ShopMediaRef owner;
    std::optional<ShopCardMsgData> card;
    // "shop_card_bubble_" + kind:merchantid:productid for a card, else the state's key.
    QString key;
};

class ShopCardBubbles : public QObject {
    Q_OBJECT
public:
    // live: whether live previews are on ("shop_preview" by default).
    explicit ShopCardBubbles(ShopCardBatcher* batcher, std::function<bool()> live = {}, QObject* parent = nullptr);

    // What the bubble of a content shows now; asks for the card when it must.
    ShopCardLook look(const QString& content, bool burning);
    // Whether the content shows as a card (a fixed box), not as its text line.
    bool showsCard(const QString& content, bool burning) const;
    // The retry line's tap: loads again.
    void retry(const QString& content);
    // Advances on every answer applied; the chat repaints.
    const Rx<int>& revision() const { return m_revision; }
    // Loads asked so far (a benchmark counts them).
    int loadsAsked() const { return m_asked; }
    // Forgets every failure and drops the answers on their way (a new account).
    void clear();

private:
    QCoro::Task<> load(ShopCardRef ref);
    // The card of a content, read once per content (rows are measured and painted often).
    const std::optional<ShopCardMsgData>& cardOf(const QString& content) const;
    mutable QHash<QString, std::optional<ShopCardMsgData>> m_cards;

    ShopCardBatcher* m_batcher;
    std::function<bool()> m_live;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    quint64 m_generation = 0;
    int m_asked = 0;
    Rx<int> m_revision{0};
};

}  // namespace zk
