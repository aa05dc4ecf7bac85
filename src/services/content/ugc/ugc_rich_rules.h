// How a post's text is cut for display and counted for input. Segment offsets
// count code points (a character outside the basic plane counts once); minimum
// lengths count what a reader sees as one character (grapheme clusters).
#pragma once

#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace zk {

// One run of a post's text: the segment it stands for, or none for plain text.
struct UgcRichPiece {
    std::optional<UgcRichSeg> seg;
    QString text;

    bool operator==(const UgcRichPiece&) const = default;
};

// The text cut into plain and segment pieces, in order, covering it without
// gaps or overlaps. A segment is used only when it is a mention covering text
// that starts with "@", or a link whose covered text is its own "https://"
// address; segments that start before the end of an accepted one, are empty or
// run past the text are shown as plain text.
QList<UgcRichPiece> ugcRichPieces(const QString& text, const QList<UgcRichSeg>& segs);

// Number of code points of s (a surrogate pair counts once).
int ugcCodePoints(QStringView s);
// Number of user-perceived characters of s.
int ugcGraphemes(const QString& s);
// One letter, number or underscore of any script.
bool ugcWordChar(QChar c);

}  // namespace zk
