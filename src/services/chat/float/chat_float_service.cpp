/*
 * Holds at most one minimised conversation, mirrors it in a key-value box and derives from it
 * whether the bubble shows. Writes to m_conv, whether from the restore, a minimise or a clear,
 * reach recompute() through the listener set in the constructor, which also listens to the two
 * route and session flags. The avatar and unread getters keep nothing: they ask the IM engine at
 * each call and fall back to empty text or 0 without an engine or a conversation.
 */
#include "services/chat/float/chat_float_service.h"

#include "core/kv_box.h"
#include "models/common/json_read.h"
#include "routing/chat_room.h"

#include <cmath>

namespace zk {

namespace chat_float_detail {

// A stored id or name as text: "" when absent or null, numbers by their text.
QString textOf(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    return jsonText(*it);
}

}  // namespace chat_float_detail

Json FloatConv::toJson() const { return Json{{"convtype", convtype}, {"id", toStd(id)}, {"name", toStd(name)}}; }

// An absent "convtype" keeps the default 1, while a null one is present but no number and so
// rejects the value.
std::optional<FloatConv> FloatConv::fromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    FloatConv c;
    if (const auto it = j.find("convtype"); it != j.end()) {
        if (it->is_number_integer()) {
            // The limit of 1e9 either way keeps the cast inside a 32-bit int, whose maximum is
            // 2147483647.
            const std::optional<qint64> n = json_read::truncatedNumber(*it);
            if (!n || *n > 1000000000 || *n < -1000000000) return std::nullopt;
            c.convtype = static_cast<int>(*n);
        } else if (it->is_number_float()) {
            const double d = it->get<double>();
            if (!std::isfinite(d) || std::abs(d) > 1e9) return std::nullopt;
            // Fractions are cut toward zero, so a stored 2.9 becomes 2, a group.
            c.convtype = int(std::trunc(d));
        } else {
            return std::nullopt;
        }
    }
    c.id = chat_float_detail::textOf(j, "id");
    c.name = chat_float_detail::textOf(j, "name");
    return c;
}

QString bubbleCountText(int count) {
    if (count <= 0) return {};
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

ChatFloatService::ChatFloatService(ChatFloatDeps deps, QObject* parent)
    : QObject(parent),
      m_signedIn(deps.signedIn),
      m_bubbleBarred(deps.bubbleBarred),
      m_claimBubble(std::move(deps.claimBubble)),
      m_parts(deps.parts),
      m_chatRoom(std::move(deps.chatRoom)) {
    // No first recompute is needed: m_conv starts empty, so the initial false of m_visible is
    // right whatever the flags say. The flags are kept as raw pointers and must outlive their use
    // here.
    auto again = [this](const auto&) { recompute(); };
    m_conv.changes(this, std::function<void(const std::optional<FloatConv>&)>(again));
    if (m_bubbleBarred) m_bubbleBarred->changes(this, std::function<void(const bool&)>(again));
    if (m_signedIn) m_signedIn->changes(this, std::function<void(const bool&)>(again));
}

ChatFloatService::ChatFloatService(const Rx<bool>* signedIn, QObject* parent)
    : ChatFloatService(ChatFloatDeps{signedIn, nullptr, {}, nullptr, {}}, parent) {}

QCoro::Task<ChatFloatService*> ChatFloatService::init() {
    restore();
    co_return this;
}

void ChatFloatService::restore() {
    KvBox& box = KvBox::open(QString::fromLatin1(kBox));
    const std::optional<Json> stored = box.get(QString::fromLatin1(kKey));
    if (!stored) return;
    std::optional<FloatConv> c = FloatConv::fromJson(*stored);
    // Without an id there is nothing to open again.
    if (!c || c->id.isEmpty()) {
        // Removing the entry keeps the next start from meeting the same unusable value again.
        box.remove(QString::fromLatin1(kKey));
        return;
    }
    // Set directly and not through minimize(), so a restore neither claims the bubble slot nor
    // writes the box again.
    m_conv.set(std::move(c));
}

void ChatFloatService::save() {
    if (!m_conv.get()) return;
    KvBox::open(QString::fromLatin1(kBox)).put(QString::fromLatin1(kKey), m_conv.get()->toJson());
}

void ChatFloatService::recompute() {
    const bool signedIn = !m_signedIn || m_signedIn->get();
    const bool barred = m_bubbleBarred && m_bubbleBarred->get();
    // A barred route only hides the bubble: the conversation stays held, and the bubble returns
    // once the flag drops.
    m_visible.set(m_conv.get().has_value() && signedIn && !barred);
}

void ChatFloatService::minimize(int convtype, const QString& id, const QString& name) {
    // Returning before the claim matters: an empty id must not close the other bubble for nothing.
    if (id.isEmpty()) return;
    if (m_claimBubble) m_claimBubble();
    m_conv.set(FloatConv{convtype, id, name});
    save();
}

void ChatFloatService::clear() {
    m_conv.set(std::nullopt);
    // save() does nothing without a conversation, so the stored copy has to be removed here or it
    // would return at the next start.
    KvBox::open(QString::fromLatin1(kBox)).remove(QString::fromLatin1(kKey));
}

void ChatFloatService::open() {
    const std::optional<FloatConv>& c = m_conv.get();
    if (!c) return;
    // The room is asked for at each call, so one that becomes available later is found.
    openChatRoomIn(m_chatRoom ? m_chatRoom() : nullptr, ChatRoomArgs{c->convtype, c->id, c->name});
}

QString ChatFloatService::avatarKey() const {
    const ChatFloatIm* engine = im();
    return m_conv.get() && engine ? engine->avatarKey(*m_conv.get()) : QString();
}

QString ChatFloatService::avatarRemark() const {
    const ChatFloatIm* engine = im();
    return m_conv.get() && engine && !m_conv.get()->isGroup() ? engine->avatarRemark(*m_conv.get()) : QString();
}

int ChatFloatService::unread() const {
    const ChatFloatIm* engine = im();
    // A negative count from the engine is shown as 0.
    return m_conv.get() && engine ? std::max(0, engine->unread(*m_conv.get())) : 0;
}

}  // namespace zk
