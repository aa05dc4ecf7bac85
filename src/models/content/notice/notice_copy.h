// The local copy the notice service keeps of one notice kind: the JSON text of
// {"version", "items", "mark"} in that order.
#pragma once

#include "models/content/notice/notice_item.h"

#include <QList>
#include <QString>

namespace zk {

struct NoticeCopy {
    QString version;
    QList<NoticeItem> items;
    NoticeMark mark;
    // Some stored notice had no "lang": an older copy, whose version must not be sent.
    bool lacksLang = false;

    QString encode() const;
    // Throws on text that is not such a copy (not JSON, not a map, a member of the wrong type).
    // A copy lacking a language comes back with an empty version.
    static NoticeCopy decode(const QString& text);
};

}  // namespace zk
