// The page of muted (or blocked) users: a notice of what the list means, one
// row per user with a swipe (or long press) that undoes the relation, a
// footer that shows the next page's spinner or its retry, the busy and error
// states while nothing is shown, and pull-to-refresh.
//
// Object names: "ugc_rel_loading", "ugc_rel_failed", "ugc_rel_notice",
// "ugc_rel_empty", "ugc_rel-" and the user's id, "ugc_rel_more_retry", "ugc_rel_scroll".
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "models/content/ugc/ugc_post.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class UgcRelController;
struct UgcRelDeps;

struct UgcRelViewParts {
    // The author's round picture of the given radius; a plain initial without it.
    std::function<QWidget*(const UgcAuthor& author, int radius)> avatar;
    // The author's display name; the plain name without it.
    std::function<QString(const UgcAuthor& author)> authorName;
    TimeSource time;
};

class UgcRelListView : public QWidget {
    Q_OBJECT
public:
    UgcRelListView(UgcRelController& controller, UgcRelViewParts parts, std::function<void()> back,
               QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return m_scroll; }

    // Pushes the page of that kind on the window's navigator; completes when it closes.
    static QCoro::Task<std::any> open(UgcRelKind kind, UgcRelDeps deps, UgcRelViewParts parts);

private:
    void rebuild();
    QWidget* row(const UgcRelItem& item);

    UgcRelController& m_c;
    UgcRelViewParts m_parts;
    QString m_title;
    Rx<QString> m_titleRx;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace zk
