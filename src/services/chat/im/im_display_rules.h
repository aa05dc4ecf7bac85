// Small display rules the IM pages share: the conversation list's filter and
// badges, the support-account marks, media labels, the image save rule under
// burn-after-reading, the file viewer's text preview, voice and location
// labels. Pure functions; the widgets in services/chat/im/ui/ and the pages call them.
#pragma once

#include "core/rx.h"
#include "core/text/time_format.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conv_list.h"
#include "models/chat/im/conversation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace zk {

// --- conversation list

struct ConvFilter {
    ConvList visible;  // shares the engine's records
    bool hasArchived = false;  // any conversation archived, whatever the view and the query
    bool whole = false;        // nothing left out: visible is the list itself
};
// The conversations of one view (archived or not) whose display name (lower
// case) or id as stored contains the trimmed, lower-cased query; engine order kept.
ConvFilter filterConversations(const ConvList& all, const QString& query, bool showArchived);
// Archived conversations with unread messages (a count of conversations).
int archivedUnread(const ConvList& all);
// The tile's time: the ISO 8601 text (space or "T", optional fraction, the
// server's UTC+8 when it names no zone) by chatListTime in the basis' zone;
// "" when empty or unparsable.
QString convTileTime(const QString& text, const TimeBasis& basis);
// The unread badge: "" for 0 or less, "99+" from 100.
QString unreadBadgeText(qint64 unread);
// A pending "@me": the mention seq lies beyond the read seq.
bool mentionsMe(const Conversation& c);

// The forward picker's targets: unarchived conversations in order, then active
// friends without such a conversation as new direct ones, filtered by query.
QList<Conversation> forwardTargets(const QList<Conversation>& conversations, const QList<Friend>& friends,
                                   const QString& query);

// --- support accounts

// Who the catalogue names as support accounts; a default one answers false.
struct ImSupportSource {
    std::function<bool(const QString& sn)> isSupport;
    const Rx<QStringList>* supports = nullptr;  // notifies when the list changes
};
bool imIsSupportSn(const ImSupportSource* source, const QString& sn);
// A support account (either side) that is not a friend: the chat offers no
// deletion for both sides.
bool imSupportOnlyPeer(const ImSupportSource* source, const QString& sn, const QString& mySn,
                       const std::function<bool(const QString&)>& isFriend);
// Whether text is a presence text of the current language ("im_online" or a
// last-seen form with an all-digit count).
bool imIsPresenceText(const QString& text);
// Splits "name · presence" at the last " · " when the tail is a presence text.
std::pair<QString, std::optional<QString>> imSplitPresence(const QString& title);

// --- media labels

// Minutes and seconds, each at least two digits ("00:59", "100:00").
QString mmss(qint64 seconds);
// A sending video's percent label: none when failed, without progress or
// outside transcoding and uploading; else the whole percent of the clamped progress.
std::optional<QString> videoSendPercentText(bool failed, std::optional<double> progress, bool transcodingOrUploading);
// The voice bubble's clock: whole minutes, ":", two-digit seconds ("0:07").
QString voiceClock(qint64 ms);
// The voice bubble's width: 80 + 3 per second within 80..200, at least 160
// while it plays or shows the expired line.
int voiceBubbleWidth(qint64 secs, bool current, bool expiredShown);
// "31.20000, 121.00000" and, with an accuracy of at least 1, "  ±25m".
QString locationCoordsText(double lat, double lng, qint64 accuracy);
// Offer restoring history when at least 6 messages are loaded and 80 % of them cannot be opened.
bool historyShouldOffer(const QList<ChatMessage>& messages);

// --- viewers

inline constexpr qint64 kBurnFlag = ConvFlag::burn;
using ConvFlagLookup = std::function<bool(int convtype, const QString& id, qint64 bit)>;
// Burn-after-reading switched on for the message's direct conversation.
bool convBurnOnFrom(const ChatMessage& message, const ConvFlagLookup& lookup);
// An image may be saved unless it burns itself (burn seconds, still normal)
// or its direct conversation burns after reading.
bool imageSaveAllowed(const ChatMessage& message, const std::function<bool(const ChatMessage&)>& convBurnOn);

inline constexpr qint64 kTextPreviewMax = 262144;
// The file viewer's text: small files of a text type whose bytes are valid UTF-8.
std::optional<QString> fileTextPreview(const QByteArray& bytes, const QString& name, const QString& mime);

}  // namespace zk
