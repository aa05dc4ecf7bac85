// One message of the user's inbox (replies, likes, review and report outcomes,
// notes and tips about the user's content) and the headline a row shows for it.
#pragma once

#include "core/json.h"
#include "models/content/news/news_records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct InboxItem {
    QString msgid;
    qint64 kind = 0;  // 1 reply, 2 like, 3 review, 4 report, 5 note, 6 tip, 8 content review
    qint64 actorcount = 0;
    QStringList actors;
    qint64 targettype = 0;  // the content type numbers of user content
    QString targetid;
    QString refid;  // the outcome code of outcome messages
    QString preview;
    bool unread = false;
    std::optional<QDateTime> updatetime;
    QList<NewsAuthor> actorinfo;

    static InboxItem fromMap(const Json& map);
    InboxItem read() const;
    // Seconds since the epoch; 0 without a time.
    qint64 timeSec() const { return updatetime ? updatetime->toSecsSinceEpoch() : 0; }
    // The "before" of the page after this item: milliseconds, 0 without a time.
    qint64 beforeMs() const { return updatetime ? updatetime->toMSecsSinceEpoch() : 0; }
    bool operator==(const InboxItem&) const = default;
};

// The objects of a list reply's array; other entries and values read as none.
QList<InboxItem> inboxItemsOf(const Json& value);

// A headline: the translation key and its "who" and "n" parameters (empty when unused).
struct InboxHeadline {
    QString key;
    QString who;  // the first actor's name or sn; "" means the translated "inbox_someone"
    QString n;
    bool usesWho = false;
};
InboxHeadline inboxHeadline(const InboxItem& item);
// Whether the row leads with an icon (outcome kinds, no actor) rather than the first actor's avatar.
bool inboxLeadsWithIcon(const InboxItem& item);

}  // namespace zk
