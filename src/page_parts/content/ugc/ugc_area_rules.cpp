/*
 * Decides from the loaded data and the caller's reach what an area of one kind shows, holding no
 * state of its own: the result starts hidden, stays so for a hidden form, and is otherwise filled
 * in field by field, with the title built from the same form.
 */
#include "page_parts/content/ugc/ugc_area_rules.h"

#include "core/translator.h"
#include "services/content/ugc/ugc_texts.h"

namespace zk {

QString ugcAreaTitle(const QString& kind, const UgcFormArea& form) {
    // A kind that is neither review nor note gets the comment title. A form that counts 12 posts
    // appends " 12"; a count of 0 leaves the title bare.
    QString key = QStringLiteral("ugc_comment_title");
    if (kind == QLatin1String("review")) key = QStringLiteral("ugc_review_title");
    if (kind == QLatin1String("note")) key = QStringLiteral("ugc_note_area");
    const QString title = zk::tr(key);
    if (form.hasCount && form.count > 0) return title + QLatin1Char(' ') + QString::number(form.count);
    return title;
}

UgcAreaShows ugcAreaShowsOf(const QString& kind, const UgcAreaData& data, bool hasPosts, UgcAreaReach reach) {
    UgcAreaShows s;
    const UgcFormArea form = data.form(kind);
    if (form.state == UgcAreaState::hidden) return s;
    const bool review = kind == QLatin1String("review");
    const bool note = kind == QLatin1String("note");
    const bool comment = kind == QLatin1String("comment");
    s.hidden = false;
    s.title = ugcAreaTitle(kind, form);
    const bool canOpenAll = comment ? reach.comments : reach.list;
    // An empty comment area still offers this entry, while an empty review area does not.
    s.viewAll = !note && (hasPosts || comment) && canOpenAll;
    s.closed = form.state == UgcAreaState::closed;
    s.summary = review && data.rating.has_value();
    s.tagsTappable =
        s.summary && reach.filter && reach.list && data.capsOf(kind).filters.contains(QStringLiteral("tag"));
    if (form.state == UgcAreaState::open && !form.canPost && !form.postHint.isEmpty())
        s.hint = ugcServerText(form.postHint);
    if (!hasPosts && !review)
        s.emptyKey = note ? QStringLiteral("ugc_note_empty") : QStringLiteral("ugc_comment_empty");
    s.writeComment = comment && form.state == UgcAreaState::open && form.canPost && reach.comments;
    // A target whose data carries an owner never offers the note writer, whatever the form allows.
    s.writeNote = note && form.canEnter() && !data.owner.has_value();
    return s;
}

}  // namespace zk
