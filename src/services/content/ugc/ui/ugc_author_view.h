// How a post's author and a quoted post are shown wherever posts appear: the
// one-line name, the round avatar (the unavailable one for a deleted account,
// a person outline for an anonymous post, else the account's picture), and the
// quote box inside a comment row.
//
// Object names: the anonymous avatar "ugc-anon-avatar"; the quote box
// "ugc-quote-" and the quoted post's id.
#pragma once

#include "models/content/ugc/ugc_post.h"

#include "services/chat/im/ui/im_avatar.h"

#include <QWidget>

namespace zk {

class ElidedLabel;

// The author's display name: muted, semi-bold, one line cut with an ellipsis.
class UgcAuthorName : public QWidget {
    Q_OBJECT
public:
    UgcAuthorName(const UgcAuthor& author, qreal size, QWidget* parent = nullptr);
    QString text() const;

private:
    ElidedLabel* m_label = nullptr;
};

class UgcAuthorAvatar : public QWidget {
    Q_OBJECT
public:
    // avatars: where account pictures come from (letters only when empty).
    UgcAuthorAvatar(const UgcAuthor& author, qreal radius, ImAvatarPorts avatars = {}, QWidget* parent = nullptr);

    enum class Kind { gone, anon, account };
    Kind kind() const { return m_kind; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind m_kind;
    qreal m_radius;
};

// The quoted post: a rounded box in the field fill with a bar in the skin
// colour at its leading edge; "deleted" or "muted" in faint italics, else the
// quoted author's name and text in two lines at most.
class UgcQuoteBlock : public QWidget {
    Q_OBJECT
public:
    explicit UgcQuoteBlock(const UgcQuote& quote, QWidget* parent = nullptr);
    // The text as shown (without its styling).
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_shown;
};

}  // namespace zk
