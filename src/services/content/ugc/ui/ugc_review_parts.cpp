/*
 * Draws star ratings and a rating summary, sends an owner's reply and shows the edit history of a
 * post. The summary mixes child widgets with direct painting: place positions the score, averages
 * and tags, and paintEvent adds stars, count and bars around the score's geometry, so the two
 * share their measures. The reply field and the history body each await the repository and check a
 * guard afterwards, since the widget may be gone by then. Stars, bars and history use one rating
 * colour.
 */
#include "services/content/ugc/ui/ugc_review_parts.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_review_rules.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace ugc_review_parts_detail {

// Measures shared by layout and painting: the height of one bar's row, the thickness of its track,
// and the gap between wrapped items, used both across and down.
constexpr int kBarRow = 15;
constexpr int kTrack = 6;
constexpr int kTagGap = 6;

// Walks ten points around the centre in steps of 36 degrees, starting straight up and alternating
// outer and inner radius. A box 16 wide gives radii of 8 and 3.6. Both radii come from the width,
// so the box should be square.
QPainterPath starPath(const QRectF& box) {
    QPainterPath path;
    const QPointF c = box.center();
    const qreal outer = box.width() / 2.0, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0) {
            path.moveTo(pt);
        } else {
            path.lineTo(pt);
        }
    }
    path.closeSubpath();
    return path;
}

// The soft colour is read from the theme once, when the label is made.
QLabel* dimLabel(const QString& text, double size, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, presentThemeColor().soft());
    l->setPalette(p);
    return l;
}

}  // namespace ugc_review_parts_detail

QColor ugcRatingColor() {
    return QColor(0xFF, 0x98, 0x00);
}

// Gaps lie between stars, so there is one fewer than stars: five of size 16 take 80 + 9.6 = 89.6.
// The 0.15 must match the 1.15 step in paintUgcStars, or callers reserve the wrong width.
qreal ugcStarsWidth(qreal size, int count) {
    return count * size + (count - 1) * size * 0.15;
}

void paintUgcStars(QPainter& p, QPointF topLeft, qreal size, double value, int count) {
    namespace d = ugc_review_parts_detail;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor empty = presentThemeColor().soft();
    empty.setAlpha(70);
    for (int k = 0; k < count; ++k) {
        const QRectF box(topLeft.x() + k * size * 1.15, topLeft.y(), size, size);
        const QPainterPath star = d::starPath(box);
        p.fillPath(star, empty);
        // The share of star k that the value covers: for 3.6 the first three give 1, the fourth
        // 0.6 and the fifth, clamped from -0.4, gives 0.
        const double fill = std::clamp(value - k, 0.0, 1.0);
        // Rounds to whole and half stars: 3.6 shows three and a half, 3.2 shows three, 3.75 shows
        // four.
        const double shown = fill >= 0.75 ? 1.0 : fill >= 0.25 ? 0.5 : 0.0;
        if (shown > 0) {
            p.save();
            // A half star is the full outline clipped to the left half of its box. The inner save
            // and restore lift the clip again before the next star is drawn.
            p.setClipRect(QRectF(box.left(), box.top(), box.width() * shown, box.height()));
            p.fillPath(star, ugcRatingColor());
            p.restore();
        }
    }
    p.restore();
}

UgcEditedMark::UgcEditedMark(int editCount, std::function<void()> onOpen, QWidget* parent)
    : QLabel(ugcEditedText(editCount), parent), m_onOpen(std::move(onOpen)) {
    setTextFormat(Qt::PlainText);
    setFont(KitTextScale::sized(font(), 12));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, presentThemeColor().soft());
    setPalette(p);
    // Without a callback the mark stays a plain label, with no hand cursor and no focus.
    if (m_onOpen) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

void UgcEditedMark::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go outside the label does not open; the event then goes to QLabel.
    if (m_onOpen && rect().contains(e->position().toPoint())) {
        m_onOpen();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

// ---- the rating summary ----

UgcRatingSummary::UgcRatingSummary(UgcRatingSummaryArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    namespace d = ugc_review_parts_detail;
    setObjectName(QStringLiteral("ugc-rating"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The averages and tags wrap, so the height depends on the width and the layout has to ask
    // heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // An empty summary makes its one label and stops here, without a score, averages or tags.
    // heightForWidth, place and paintEvent therefore test m_empty before they turn to the score.
    if (isEmpty()) {
        m_empty = d::dimLabel(zk::tr(QStringLiteral("ugc_no_review")), 13, this);
        m_empty->setObjectName(QStringLiteral("ugc-rating-empty"));
        return;
    }
    m_score = new QLabel(m_args.rating.shown(), this);
    m_score->setTextFormat(Qt::PlainText);
    m_score->setObjectName(QStringLiteral("ugc-rating-score"));
    QFont big = KitTextScale::sized(m_score->font(), 28);
    big.setBold(true);
    m_score->setFont(big);
    for (const QString& t : ugcDimAverages(m_args.rating)) m_dims << d::dimLabel(t, 12, this);
    for (const UgcTag& tag : ugcShownHotTags(m_args.hotTags)) {
        const QString text = tag.name + QLatin1Char(' ') + QString::number(tag.count);
        QWidget* w = nullptr;
        // Tags become buttons only when someone listens for them; otherwise they are plain labels.
        // Both kinds go into m_tags, so flow treats them alike.
        if (m_args.onTag) {
            auto* b = new QPushButton(plainButtonText(text), this);
            b->setCursor(Qt::PointingHandCursor);
            b->setFont(KitTextScale::sized(b->font(), 12));
            const ThemeColor& theme = presentThemeColor();
            b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:10px;padding:2px 10px;"
                                            "background:%1;color:%2;}")
                                 .arg(theme.fieldFill().name(QColor::HexArgb), theme.primary().name(QColor::HexArgb)));
            // The tag is captured by value because the loop variable refers into a list that does
            // not outlast the constructor.
            connect(b, &QPushButton::clicked, this, [this, tag] { m_args.onTag(tag); });
            w = b;
        } else {
            auto* l = d::dimLabel(text, 12, this);
            l->setContentsMargins(0, 2, 6, 2);
            w = l;
        }
        w->setObjectName(QStringLiteral("ugc-hot-tag-") + tag.id);
        m_tags << w;
    }
}

QString UgcRatingSummary::countText() const {
    const int n = m_args.rating.n;
    return zk::trCount(QStringLiteral("ugc_review_count"), n);
}

QStringList UgcRatingSummary::dimTexts() const {
    return ugcDimAverages(m_args.rating);
}

// The height of the block above the wrapping rows: the taller of the left column (score, 4, stars
// of 16, 4, count line) and five bar rows. A score 34 high and a count line of 15 make 73, so the
// bars' 75 wins. The numbers must follow those in paintEvent.
int UgcRatingSummary::topHeight() const {
    const int left = (m_score ? m_score->sizeHint().height() : 0) + 4 + 16 + 4 +
                     QFontMetrics(KitTextScale::sized(font(), 12)).height();
    return std::max(left, 5 * ugc_review_parts_detail::kBarRow);
}

// Measures the wrapping rows and, with apply set, also places them. One routine does both so that
// the height promised by heightForWidth is the height place uses.
int UgcRatingSummary::flow(int width, bool apply) const {
    namespace d = ugc_review_parts_detail;
    int y = 0;
    // The dimension averages in one wrapping line, the hot tags in another.
    for (const QList<QWidget*>& row : {QList<QWidget*>(m_dims.begin(), m_dims.end()), m_tags}) {
        int x = 0, rowH = 0;
        for (QWidget* w : row) {
            const QSize s = w->sizeHint();
            // Wraps before an item that would cross the edge: at width 100, three items 40 wide
            // start at 0, 46 and, since 92 + 40 is too much, 0 on the next line. The x > 0 test
            // keeps an item wider than the line from leaving an empty line above it; such an item
            // is cut to the width.
            if (x > 0 && x + s.width() > width) {
                y += rowH + d::kTagGap;
                x = 0;
                rowH = 0;
            }
            if (apply) w->setGeometry(x, topHeight() + 10 + y, std::min(s.width(), width), s.height());
            x += s.width() + d::kTagGap;
            rowH = std::max(rowH, s.height());
        }
        if (rowH > 0) y += rowH + 8;
    }
    return y;
}

int UgcRatingSummary::heightForWidth(int w) const {
    // The 8 is the margin of 4 above, where place puts the label, and 4 below.
    if (m_empty) return m_empty->sizeHint().height() + 8;
    return topHeight() + 10 + flow(w, false);
}

QSize UgcRatingSummary::sizeHint() const {
    // The hinted height belongs to the present width; 360 stands in while the width is 0.
    return QSize(360, heightForWidth(width() > 0 ? width() : 360));
}

void UgcRatingSummary::place(int width) {
    if (m_empty) {
        m_empty->setGeometry(0, 4, width, m_empty->sizeHint().height());
        return;
    }
    // The two fifths match leftW in paintEvent, where the bars begin.
    m_score->setGeometry(0, 0, width * 2 / 5, m_score->sizeHint().height());
    flow(width, true);
}

bool UgcRatingSummary::event(QEvent* e) {
    const bool done = QWidget::event(e);
    // Polishing or showing can change the fonts behind the size hints without a resize following,
    // so the children are placed again. The base class handles the event first, so the new fonts
    // are in effect when they are measured.
    if (e->type() == QEvent::Polish || e->type() == QEvent::Show) {
        updateGeometry();
        place(width());
    }
    return done;
}

void UgcRatingSummary::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place(width());
}

void UgcRatingSummary::paintEvent(QPaintEvent*) {
    namespace d = ugc_review_parts_detail;
    if (m_empty) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& theme = presentThemeColor();
    const int leftW = width() * 2 / 5;
    // Follows the score's geometry as place left it, so painting depends on place having run. The
    // count line starts 20 further down: 16 for the stars and 4 of gap.
    const int sy = m_score->geometry().bottom() + 4;
    paintUgcStars(p, QPointF(0, sy), 16, m_args.rating.value());
    const QFont small = KitTextScale::sized(font(), 12);
    p.setFont(small);
    p.setPen(theme.soft());
    p.drawText(QRect(0, sy + 20, leftW, QFontMetrics(small).height()), Qt::AlignLeft | Qt::AlignVCenter, countText());

    // The loop below reads five entries, the first for five stars and the last for one; an entry
    // is used as the filled share of its track.
    const QList<double> bars = ugcRatingBars(m_args.rating.dist);
    QFont figures = small;
    // Single digits: every font draws them one width.
    p.setFont(figures);
    const int labelW = QFontMetrics(figures).horizontalAdvance(QStringLiteral("5")) + 6;
    const int trackX = leftW + labelW;
    // In a very narrow widget the track keeps a width of 10 instead of turning negative.
    const int trackW = std::max(10, width() - trackX);
    QColor track = theme.soft();
    track.setAlpha(50);
    for (int i = 0; i < 5; ++i) {
        const int y = i * d::kBarRow;
        p.setPen(theme.soft());
        p.drawText(QRect(leftW, y, labelW, d::kBarRow), Qt::AlignLeft | Qt::AlignVCenter, QString::number(5 - i));
        // Centres the track in its row: (15 - 6) / 2 leaves 4.5 above and below.
        const QRectF t(trackX, y + (d::kBarRow - d::kTrack) / 2.0, trackW, d::kTrack);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(t, 3, 3);
        // A share of 0.25 fills 30 of a track 120 wide; a share of 0 leaves the bare track.
        if (bars[i] > 0) {
            p.setBrush(ugcRatingColor());
            p.drawRoundedRect(QRectF(t.left(), t.top(), t.width() * bars[i], t.height()), 3, 3);
        }
    }
}

// ---- the owner's reply field ----

UgcOwnerReplyField::UgcOwnerReplyField(UgcOwnerReplyArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_max(ugcOwnerReplyMax(m_args.maxLength)) {
    const QString id = m_args.review.postid;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ugc-owner-reply-field-") + id);
    m_text->setPlaceholderText(zk::tr(QStringLiteral("ugc_owner_reply_label")));
    m_text->setAccessibleName(m_text->placeholderText());
    m_text->setTabChangesFocus(true);
    const int line = QFontMetrics(m_text->font()).lineSpacing();
    // A fixed height of two lines plus 16, so 52 at a line spacing of 18; longer text scrolls
    // inside.
    m_text->setFixedHeight(line * 2 + 16);
    col->addWidget(m_text);
    auto* row = new QHBoxLayout;
    m_counter = ugc_review_parts_detail::dimLabel(QString(), 11, this);
    row->addWidget(m_counter);
    row->addStretch(1);
    m_spinner = new AppInlineSpinner({}, this);
    m_spinner->hide();
    row->addWidget(m_spinner);
    m_send = new QPushButton(zk::tr(QStringLiteral("ugc_owner_reply_send")), this);
    m_send->setObjectName(QStringLiteral("ugc-owner-reply-send-") + id);
    m_send->setProperty("variant", QStringLiteral("filled"));
    row->addWidget(m_send);
    col->addLayout(row);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // The limit holds for typing and pasting alike.
        const QString t = m_text->toPlainText();
        if (t.size() > m_max) {
            // setPlainText would emit textChanged and run this handler a second time. The block
            // ends with these braces, and the sync below then counts the shortened text.
            const QSignalBlocker block(m_text);
            m_text->setPlainText(t.left(m_max));
            m_text->moveCursor(QTextCursor::End);
        }
        sync();
    });
    connect(m_send, &QPushButton::clicked, this, [this] { runDetached(sendNow(), QStringLiteral("ugcOwnerReply")); });
    sync();
}

// The counter shows the raw length, while sending looks at the trimmed text: three spaces count as
// 3 yet leave the button disabled. During a call the spinner takes the button's place and the text
// is locked, so what is shown is what was sent.
void UgcOwnerReplyField::sync() {
    const QString trimmed = m_text->toPlainText().trimmed();
    m_counter->setText(QStringLiteral("%1/%2").arg(m_text->toPlainText().size()).arg(m_max));
    m_send->setEnabled(!m_sending && !trimmed.isEmpty());
    m_send->setVisible(!m_sending);
    m_spinner->setVisible(m_sending);
    m_text->setReadOnly(m_sending);
}

QCoro::Task<> UgcOwnerReplyField::sendNow() {
    QPointer guard = this;
    const QString text = m_text->toPlainText().trimmed();
    // Checked again here, whatever the button's state: blank text, a call already running or a
    // missing repository ends the send without a message.
    if (text.isEmpty() || m_sending || !m_args.repo) co_return;
    // Set before the first co_await, so a second click during the call stops at the check above.
    m_sending = true;
    sync();
    UgcPostInput in;
    in.content = text;
    in.form = 2;
    in.target = m_args.target;
    in.type = m_args.type;
    in.replyTo = m_args.review.postid;
    UgcRepository* repo = m_args.repo;
    std::optional<UgcPost> reply;
    // Outcomes are stored rather than handled in the catch blocks, so the guard check after them
    // covers success, refusal and other errors alike.
    std::optional<UgcFailure> refused;
    std::exception_ptr other;
    try {
        reply = co_await repo->post(std::move(in));
    } catch (const UgcFailure& f) {
        refused = f;
    } catch (...) {
        other = std::current_exception();
    }
    // The field may have been destroyed during the call. Members must not be touched before this
    // check, and the outcome is dropped when it fails.
    if (!guard) co_return;
    if (reply) {
        // The tile is drawn again with the answer; the field goes with it.
        if (m_args.onReplied) m_args.onReplied(*reply);
        // Leaves m_sending set, so a field still on screen cannot send the same answer twice. No
        // member is used after the callback, because the host may have removed the field in it.
        co_return;
    }
    // Unlocks before reporting; the text is still there, so the owner can send it again.
    m_sending = false;
    sync();
    if (refused && m_args.toastFailure) m_args.toastFailure(*refused);
    // An error other than a UgcFailure leaves the coroutine and reaches runDetached, which was
    // given this task.
    if (other) std::rethrow_exception(other);
}

// ---- the history sheet ----

namespace ugc_review_parts_detail {

// The content of the history sheet. It moves from a spinner to the entries, an empty note or an
// error with a retry, replacing the whole column at each step.
class HistoryBody : public QWidget {
public:
    HistoryBody(UgcRepository* repo, UgcPostRef ref) : m_repo(repo), m_ref(std::move(ref)) {
        setObjectName(QStringLiteral("ugc-history"));
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 0, 0, 0);
        m_col->setSpacing(8);
    }

    QCoro::Task<> load() {
        QPointer<QWidget> guard = this;
        // On a retry this runs inside the callback of the error widget that sits in this column,
        // so that widget must not be deleted on the spot.
        clearLayoutLater(m_col);
        auto* spin = new AppInlineSpinner({}, this);
        m_col->addWidget(spin, 0, Qt::AlignHCenter);
        UgcRepository* repo = m_repo;
        // The repository pointer and the reference are copied into the coroutine, so the running
        // request does not lean on members of a body that may be closed.
        const UgcPostRef ref = m_ref;
        std::optional<QList<UgcHistoryEntry>> items;
        try {
            items = co_await repo->history(ref);
        } catch (...) {
            // A failure of whatever kind becomes an absent list, which show turns into the retry
            // state; an empty list is a successful answer and stays distinct.
            items.reset();
        }
        if (!guard) co_return;
        show(items ? &*items : nullptr);
    }

private:
    // Null means the load failed. The list is read during this call only, and the labels keep
    // their own text. The name hides QWidget::show inside this class.
    void show(const QList<UgcHistoryEntry>* items) {
        clearLayoutLater(m_col);
        if (!items) {
            AppErrorStateArgs a;
            a.compact = true;
            a.onRetry = [this] { runDetached(load(), QStringLiteral("ugcHistory")); };
            m_col->addWidget(new AppErrorState(std::move(a)));
            return;
        }
        if (items->isEmpty()) {
            m_col->addWidget(dimLabel(zk::tr(QStringLiteral("ugc_history_empty")), 13, this), 0, Qt::AlignHCenter);
            return;
        }
        for (const UgcHistoryEntry& e : *items) {
            // An edit time below 1 leaves the line blank instead of showing a date around 1970.
            m_col->addWidget(dimLabel(e.editMs < 1 ? QString() : localTimeText(e.editMs), 12, this));
            if (e.stars > 0) {
                // Cuts a run of five stars to the rating: 3 gives three, and a value above 5 still
                // gives five. Entries with 0 stars get no such line.
                auto* s = dimLabel(QString(5, QChar(0x2605)).left(e.stars), 12, this);
                s->setStyleSheet(QStringLiteral("color:%1").arg(ugcRatingColor().name()));
                m_col->addWidget(s);
            }
            auto* t = new QLabel(e.content.isEmpty() ? zk::tr(QStringLiteral("ugc_no_text")) : e.content, this);
            t->setTextFormat(Qt::PlainText);
            t->setWordWrap(true);
            m_col->addWidget(t);
        }
    }

    UgcRepository* m_repo;
    UgcPostRef m_ref;
    QVBoxLayout* m_col;
};

}  // namespace ugc_review_parts_detail

QCoro::Task<> showUgcHistory(UgcRepository* repo, QString postid, QString target, int type) {
    auto* body = new ugc_review_parts_detail::HistoryBody(repo, UgcPostRef{postid, target, type});
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("ugc_history_title"));
    args.children = {body};
    auto* sheet = new AppFormSheet(std::move(args));
    // Starts loading before the sheet opens, so the spinner is in place when it appears and the
    // request does not hold it up. It has to come before the co_await: the body belongs to the
    // sheet's content and may be gone once that returns. Closing early is covered by the guard in
    // load.
    runDetached(body->load(), QStringLiteral("ugcHistory"));
    co_await AppFormSheet::open(sheet);
}

}  // namespace zk
