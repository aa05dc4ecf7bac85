// What hangs on reviews besides the tile: the rating summary of a target
// (score, stars, count, the five bars, dimension averages and hot tags), the
// owner's reply field, the history sheet of an edited post, and the star
// display they draw.
//
// Object names: "ugc-rating", "ugc-rating-empty", "ugc-rating-score",
// "ugc-hot-tag-" and the tag id; "ugc-owner-reply-field-" and
// "ugc-owner-reply-send-" with the review's id; the history sheet's
// "ugc-history".
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"

#include <QLabel>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QPainter;
class QPlainTextEdit;
class QPushButton;

namespace zk {

class AppInlineSpinner;
class UgcFailure;
class UgcRepository;

// count stars of side size from left at y, filled up to value (halves drawn as halves).
void paintUgcStars(QPainter& p, QPointF topLeft, qreal size, double value, int count = 5);
// The width paintUgcStars takes.
qreal ugcStarsWidth(qreal size, int count = 5);
// The rating colour.
QColor ugcRatingColor();

// The "edited" mark of a post: "ugc_edited", or "ugc_edited_n" from two edits
// on; tappable (onOpen, the history) only on the viewer's own post.
class UgcEditedMark : public QLabel {
    Q_OBJECT
public:
    UgcEditedMark(int editCount, std::function<void()> onOpen, QWidget* parent = nullptr);
    bool opens() const { return static_cast<bool>(m_onOpen); }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> m_onOpen;
};

struct UgcRatingSummaryArgs {
    UgcRating rating;
    QList<UgcTag> hotTags;
    std::function<void(const UgcTag&)> onTag;  // empty: the tags are plain texts
};

class UgcRatingSummary : public QWidget {
    Q_OBJECT
public:
    explicit UgcRatingSummary(UgcRatingSummaryArgs args, QWidget* parent = nullptr);
    const UgcRating& rating() const { return m_args.rating; }
    bool isEmpty() const { return m_args.rating.n < 1; }
    QString countText() const;
    QStringList dimTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int topHeight() const;
    // Places (apply) or measures the wrapping lines under the top part; their height.
    int flow(int width, bool apply) const;
    void place(int width);

    UgcRatingSummaryArgs m_args;
    QLabel* m_empty = nullptr;
    QLabel* m_score = nullptr;
    QList<QLabel*> m_dims;
    QList<QWidget*> m_tags;
};

struct UgcOwnerReplyArgs {
    int type = 0;
    QString target;
    UgcPost review;
    int maxLength = 0;  // the caps' reply maximum; below 1 allows 300
    UgcRepository* repo = nullptr;
    std::function<void(const UgcPost& reply)> onReplied;
    std::function<void(const UgcFailure&)> toastFailure;
};

// Where the target's owner answers a review once. The text stays after a
// refused reply; after a taken one the tile shows the answer instead.
class UgcOwnerReplyField : public QWidget {
    Q_OBJECT
public:
    explicit UgcOwnerReplyField(UgcOwnerReplyArgs args, QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return m_text; }
    QPushButton* send() const { return m_send; }
    int maxLength() const { return m_max; }
    bool sending() const { return m_sending; }
    QCoro::Task<> sendNow();

private:
    void sync();

    UgcOwnerReplyArgs m_args;
    int m_max;
    bool m_sending = false;
    QPlainTextEdit* m_text;
    QLabel* m_counter;
    QPushButton* m_send;
    AppInlineSpinner* m_spinner;
};

// The earlier versions of a post in a sheet; completes when it closes.
QCoro::Task<> showUgcHistory(UgcRepository* repo, QString postid, QString target, int type);

}  // namespace zk
