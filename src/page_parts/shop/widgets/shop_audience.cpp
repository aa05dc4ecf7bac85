/*
 * Turns the chat server's replies into audience entries. The two coroutines call the functions
 * given to the constructor, throw the key of a failed result as a ShopAudienceError, and pass a
 * successful value to the static parsers. The parsers skip entries they cannot use, so one bad
 * entry does not cost the rest of the page.
 */
#include "page_parts/shop/widgets/shop_audience.h"

#include "models/shop/common/shop_read.h"
#include "repositories/chat/im/im_repository.h"

namespace zk {

namespace shop_audience_detail {

namespace rd = shop_read;

// Trimming makes an id of blanks empty, which the parsers then skip.
QString text(const Json& value) {
    return rd::str(value).trimmed();
}

}  // namespace shop_audience_detail

QString shopAudienceKindName(ShopAudienceKind kind) {
    return kind == ShopAudienceKind::group ? QStringLiteral("group") : QStringLiteral("contact");
}

// Uses the same two fields as operator==, so equal entries hash alike. Adding the name here would
// break that for one contact seen under two names.
size_t qHash(const ShopAudienceItem& item, size_t seed) {
    return qHashMulti(seed, int(item.kind), item.id);
}

ShopImAudienceSource::ShopImAudienceSource(Friends friends, Groups groups)
    : m_friends(std::move(friends)), m_groups(std::move(groups)) {}

ShopImAudienceSource ShopImAudienceSource::over(ImRepository* im) {
    return ShopImAudienceSource([im](QString since) { return im->friendList(std::move(since)); },
                                [im] { return im->myGroups(); });
}

ShopAudiencePage ShopImAudienceSource::contactsOf(const Json& value, const QString& since) {
    namespace d = shop_audience_detail;
    namespace rd = shop_read;
    ShopAudiencePage page;
    const Json& m = rd::map(value);
    const Json& list = rd::at(m, "list");
    if (list.is_array()) {
        for (const Json& entry : list) {
            if (!entry.is_object()) continue;
            const QString sn = d::text(rd::at(entry, "sn"));
            if (sn.isEmpty()) continue;
            // A missing state counts as a friend still.
            const QString state = rd::has(entry, "state") ? d::text(rd::at(entry, "state")) : QStringLiteral("1");
            // Any other state goes to removed, which lets merge() drop a contact that an earlier
            // page had delivered.
            if (state != QLatin1String("1")) {
                page.removed.insert(sn);
                continue;
            }
            // The user's remark wins over the contact's name: remark "Bob" with name "Robert"
            // gives "Bob", and a blank remark gives "Robert".
            const QString remark = d::text(rd::at(entry, "remark"));
            page.items.append(
                {ShopAudienceKind::contact, sn, remark.isEmpty() ? d::text(rd::at(entry, "name")) : remark, {}});
        }
    }
    // Asked with "20", a reply whose next is "40" goes on, while "20" again leaves page.next
    // empty. The raw list is tested, not page.items, so a page of nothing but removed contacts
    // still leads to the next one.
    const QString next = d::text(rd::at(m, "next"));
    // A server that answers nothing or the same cursor again ends the paging.
    if (list.is_array() && !list.empty() && next != since) page.next = next;
    return page;
}

// An entry without an id is dropped, but one without a name stays, since display() falls back to
// the id.
QList<ShopAudienceItem> ShopImAudienceSource::groupsOf(const Json& value) {
    namespace d = shop_audience_detail;
    namespace rd = shop_read;
    QList<ShopAudienceItem> out;
    const Json& list = rd::at(rd::map(value), "list");
    if (!list.is_array()) return out;
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        const QString id = d::text(rd::at(entry, "id"));
        if (id.isEmpty()) continue;
        out.append({ShopAudienceKind::group, id, d::text(rd::at(entry, "name")), {}});
    }
    return out;
}

QCoro::Task<ShopAudiencePage> ShopImAudienceSource::contacts(QString since) {
    // Passes a copy of the cursor, because contactsOf() needs it again after the wait.
    auto asking = m_friends(since);
    const Result r = co_await asking;
    if (!r.isSuccess()) throw ShopAudienceError(r.key());
    // A success that carries no value is read as an empty page, not as an error.
    co_return contactsOf(r.value().value_or(Json()), since);
}

QCoro::Task<QList<ShopAudienceItem>> ShopImAudienceSource::groups() {
    auto asking = m_groups();
    const Result r = co_await asking;
    if (!r.isSuccess()) throw ShopAudienceError(r.key());
    co_return groupsOf(r.value().value_or(Json()));
}

}  // namespace zk
