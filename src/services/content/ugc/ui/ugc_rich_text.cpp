/*
 * Shows rich text with an optional muted prefix and tappable links, folded to a line limit with a
 * toggle below when the text runs past it. The outer widget holds the content, the fold state and
 * the toggle; the body inside reads them through its owner pointer and does the measuring, drawing
 * and hit testing. All three go through layoutAt, which lays the text out afresh for a width and
 * fold state, so they agree without a cache to invalidate. A resize of the body signals the outer
 * widget to decide again about the toggle, and a tapped link goes to the caller's handler or to a
 * confirmation dialog and the external browser.
 */
#include "services/content/ugc/ui/ugc_rich_text.h"

#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace zk {

namespace ugc_rich_text_detail {
constexpr qreal kLineHeight = 1.5;
constexpr qreal kTogglePoints = 12;
}  // namespace ugc_rich_text_detail

// The parameters are taken by value because they must live in the coroutine frame across the
// awaits. The url is copied into the dialog, not moved, since it is needed again after the answer.
QCoro::Task<> ugcOpenLink(QString url, UrlLauncher launcher) {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("ugc_link_open_title"));
    args.content = url;
    args.confirmText = zk::tr(QStringLiteral("ugc_link_open"));
    if (!co_await confirmDialog(std::move(args))) co_return;
    co_await ExternalBrowserLauncher::openExternalUrl(url, std::move(launcher));
}

// The result of one layout pass. main holds the whole text even when folded; tail exists only when
// the fold really cuts something, and then replaces the last shown line of main.
struct UgcRichTextBody::Laid {
    QString text;
    std::unique_ptr<QTextLayout> main;
    std::unique_ptr<QTextLayout> tail;  // the last shown line of a folded text, before its ellipsis
    // Offset in text where tail begins; added to a cursor position in tail, it gives a position
    // comparable with links.
    qsizetype tailStart = 0;
    qreal ellipsisX = 0;
    int total = 0;
    int shown = 0;
    int step = 0;
    QList<LinkBox> links;
};

UgcRichText::UgcRichText(UgcRichTextArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = ugc_rich_text_detail;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    m_body = new UgcRichTextBody(this);
    connect(m_body, &UgcRichTextBody::linkTapped, this, &UgcRichText::tapped);
    connect(m_body, &UgcRichTextBody::resized, this, &UgcRichText::syncToggle);
    box->addWidget(m_body);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("ugc-fold"));
    m_toggle->setAutoRaise(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFont(KitTextScale::sized(font(), d::kTogglePoints));
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; color: %1; }")
                                .arg(theme_colors::css(presentThemeColor().primaryRgba())));
    // Hidden explicitly so that isHidden() is already true when syncToggle first compares against
    // it.
    m_toggle->hide();
    connect(m_toggle, &QToolButton::clicked, this, [this] { setUnfolded(!m_unfolded); });
    box->addWidget(m_toggle, 0, Qt::AlignLeft);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Comes last because it touches both the body and the toggle.
    rebuild();
}

UgcRichText::~UgcRichText() = default;

void UgcRichText::setContent(const QString& text, const QString& prefix, const QList<UgcRichSeg>& rich) {
    m_args.text = text;
    m_args.prefix = prefix;
    m_args.rich = rich;
    rebuild();
}

// The width stays the same but the height changes, so the body needs a new geometry pass as well
// as a repaint.
void UgcRichText::setUnfolded(bool unfolded) {
    if (unfolded == m_unfolded) return;
    m_unfolded = unfolded;
    syncToggle();
    m_body->updateGeometry();
    m_body->update();
}

// Counts the lines of the unfolded text, so the answer doesn't depend on the fold state and the
// toggle stays available for collapsing. A limit of zero or less means no folding.
bool UgcRichText::exceeds() const {
    return m_args.maxLines > 0 && m_body->lineCountAt(std::max(1, m_body->width())) > m_args.maxLines;
}

void UgcRichText::rebuild() {
    m_pieces = ugcRichPieces(m_args.text, m_args.rich);
    setAccessibleName(m_args.prefix + m_args.text);
    syncToggle();
    m_body->updateGeometry();
    m_body->update();
}

void UgcRichText::syncToggle() {
    // Before the first sizing the width is 0, which exceeds() would measure as 1 pixel, giving a
    // meaninglessly high line count.
    const bool show = m_body->width() > 0 && exceeds();
    m_toggle->setText(zk::tr(m_unfolded ? QStringLiteral("ugc_collapse") : QStringLiteral("ugc_expand")));
    // Equality here means the current state is the opposite of the wanted one. isHidden() is used
    // since isVisible() is also false while a parent isn't shown. Skipping unchanged states also
    // keeps the relayout caused by setVisible from feeding back through resized without end.
    if (show == m_toggle->isHidden()) m_toggle->setVisible(show);
}

void UgcRichText::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    syncToggle();
}

void UgcRichText::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) rebuild();
}

void UgcRichText::tapped(const QString& url) {
    if (m_args.onLink) {
        m_args.onLink(url);
        return;
    }
    runDetached(ugcOpenLink(url, m_args.launcher), QStringLiteral("ugc.open_link"));
}

UgcRichTextBody::UgcRichTextBody(UgcRichText* owner) : QWidget(owner), m_owner(owner) {
    setObjectName(QStringLiteral("ugc_rich_body"));
    // Without tracking, moves arrive only while a button is held, and the hand cursor over links
    // wouldn't appear on hover.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

UgcRichTextBody::~UgcRichTextBody() = default;

QFont UgcRichTextBody::textFont() const {
    return KitTextScale::sized(m_owner->font(), m_owner->fontSize());
}

// Rounded up to whole pixels so rows can be found by integer division: a font height of 17 gives
// 25.5, hence 26.
int UgcRichTextBody::lineStep() const {
    return int(std::ceil(QFontMetricsF(textFont()).height() * ugc_rich_text_detail::kLineHeight));
}

std::unique_ptr<UgcRichTextBody::Laid> UgcRichTextBody::layoutAt(int w, bool folded) const {
    const ThemeColor& colors = presentThemeColor();
    const QString& prefix = m_owner->prefix();
    auto laid = std::make_unique<Laid>();
    laid->step = lineStep();
    QList<QTextLayout::FormatRange> formats;
    QString text;
    if (!prefix.isEmpty()) {
        QTextCharFormat muted;
        muted.setForeground(colors.soft());
        formats.append({0, int(prefix.size()), muted});
        text = prefix;
    }
    for (const UgcRichPiece& piece : m_owner->pieces()) {
        // Offsets count from the start of the combined text, prefix included. With a prefix of 5
        // characters and a plain piece of 4, a following link of 4 covers 9 up to but not
        // including 13.
        const qsizetype start = text.size();
        text += piece.text;
        if (!piece.seg) continue;
        QTextCharFormat f;
        f.setForeground(colors.primary());
        if (piece.seg->t == QLatin1String("link")) {
            f.setFontUnderline(true);
            f.setUnderlineColor(colors.primary());
            laid->links.append({start, text.size(), piece.seg->url});
        }
        formats.append({int(start), int(piece.text.size()), f});
    }
    // QTextLayout breaks lines at the separator character, not at a newline. The swap is one
    // character for one, so the format and link offsets collected above stay valid.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    laid->text = text;

    const QFont font = textFont();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    laid->main = std::make_unique<QTextLayout>(text, font);
    laid->main->setTextOption(option);
    laid->main->setFormats(formats);
    laid->main->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = laid->main->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(w);
        // Centres the line in its row: with a step of 26 and a line height of 17, row 2 starts at
        // 52 and its line at 56.5.
        line.setPosition(QPointF(0, i * laid->step + (laid->step - line.height()) / 2));
    }
    laid->main->endLayout();
    laid->total = laid->main->lineCount();
    laid->shown = laid->total;

    const int maxLines = m_owner->maxLines();
    if (folded && maxLines > 0 && laid->total > maxLines) {
        laid->shown = maxLines;
        const QTextLine last = laid->main->lineAt(maxLines - 1);
        laid->tailStart = last.textStart();
        QList<QTextLayout::FormatRange> shifted;
        for (QTextLayout::FormatRange r : formats) {
            const qsizetype end = r.start + r.length;
            // Moves the formats to tail's coordinates, dropping those that end before it and
            // trimming those that straddle its start. With tailStart 40, a range at 30 of length
            // 15 becomes start 0, length 5.
            if (end <= laid->tailStart) continue;
            const qsizetype from = std::max<qsizetype>(r.start, laid->tailStart);
            r.start = int(from - laid->tailStart);
            r.length = int(end - from);
            shifted.append(r);
        }
        const QString ellipsis(QChar(0x2026));
        const qreal room = std::max<qreal>(1, w - QFontMetricsF(font).horizontalAdvance(ellipsis));
        // Takes everything from the last shown line onward, not just that line, so the row can be
        // filled up to the ellipsis. Later line breaks become spaces, otherwise one could end the
        // row early.
        QString rest = text.mid(laid->tailStart);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        laid->tail = std::make_unique<QTextLayout>(rest, font);
        QTextOption tailOption = option;
        // Lets the cut fall inside a word, so the text reaches as close to the ellipsis as it can.
        tailOption.setWrapMode(QTextOption::WrapAnywhere);
        laid->tail->setTextOption(tailOption);
        laid->tail->setFormats(shifted);
        laid->tail->beginLayout();
        // A single line is created; whatever doesn't fit in it is the part the fold hides.
        QTextLine line = laid->tail->createLine();
        if (line.isValid()) {
            line.setLineWidth(room);
            line.setPosition(QPointF(0, (maxLines - 1) * laid->step + (laid->step - line.height()) / 2));
            laid->ellipsisX = line.naturalTextWidth();
        }
        laid->tail->endLayout();
    }
    return laid;
}

int UgcRichTextBody::lineCountAt(int w) const {
    return layoutAt(std::max(1, w), false)->total;
}

int UgcRichTextBody::heightAt(int w, bool folded) const {
    const auto laid = layoutAt(std::max(1, w), folded);
    // At least one row is reserved, so the height doesn't collapse to zero.
    return std::max(1, laid->shown) * laid->step;
}

int UgcRichTextBody::heightForWidth(int w) const {
    return heightAt(w, !m_owner->unfolded());
}

QSize UgcRichTextBody::sizeHint() const {
    const int w = width() > 0 ? width() : 320;
    return QSize(w, heightForWidth(w));
}

void UgcRichTextBody::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const auto laid = layoutAt(std::max(1, width()), !m_owner->unfolded());
    // With a tail, main's last shown line is left out, or the two would be drawn over each other.
    const int plain = laid->tail ? laid->shown - 1 : laid->shown;
    for (int i = 0; i < plain; ++i) laid->main->lineAt(i).draw(&p, QPointF());
    if (laid->tail && laid->tail->lineCount() > 0) {
        const QTextLine line = laid->tail->lineAt(0);
        line.draw(&p, QPointF());
        p.setFont(textFont());
        // drawText with a point takes the baseline, hence the ascent; this lines the ellipsis up
        // with the tail's text.
        p.drawText(QPointF(laid->ellipsisX, line.y() + line.ascent()), QString(QChar(0x2026)));
    }
}

// Returns the url under a point, or an empty string. The row comes from the fixed step, so with a
// step of 26 a y of 60 is row 2; the x then gives a character offset to compare with the link
// ranges.
QString UgcRichTextBody::linkAt(const QPoint& pt) const {
    const auto laid = layoutAt(std::max(1, width()), !m_owner->unfolded());
    if (laid->links.isEmpty() || laid->step <= 0 || pt.y() < 0) return {};
    const int row = pt.y() / laid->step;
    if (row >= laid->shown) return {};
    qsizetype at = -1;
    if (laid->tail && row == laid->shown - 1) {
        if (laid->tail->lineCount() == 0) return {};
        const QTextLine line = laid->tail->lineAt(0);
        // xToCursor picks the nearest position, so the blank space after the text could otherwise
        // count as a link that ends the line.
        if (pt.x() > line.naturalTextWidth()) return {};
        at = laid->tailStart + line.xToCursor(pt.x(), QTextLine::CursorOnCharacter);
    } else {
        const QTextLine line = laid->main->lineAt(row);
        if (pt.x() > line.naturalTextWidth()) return {};
        at = line.xToCursor(pt.x(), QTextLine::CursorOnCharacter);
    }
    for (const LinkBox& link : laid->links)
        if (at >= link.start && at < link.end) return link.url;
    return {};
}

// Gives a point in the middle of the link's first character. The first link with this url decides;
// a null point is returned when it starts on a hidden row or on the cut last row, whose text is
// drawn from tail and not from main.
QPoint UgcRichTextBody::pointOfLink(const QString& url) const {
    const auto laid = layoutAt(std::max(1, width()), !m_owner->unfolded());
    for (const LinkBox& link : laid->links) {
        if (link.url != url) continue;
        const QTextLine line = laid->main->lineForTextPosition(int(link.start));
        if (!line.isValid() || line.lineNumber() >= laid->shown) return {};
        if (laid->tail && line.lineNumber() == laid->shown - 1) return {};
        const qreal x = (line.cursorToX(int(link.start)) + line.cursorToX(int(link.start + 1))) / 2;
        return QPoint(int(x), int(line.y() + line.height() / 2));
    }
    return {};
}

void UgcRichTextBody::mouseMoveEvent(QMouseEvent* e) {
    if (linkAt(e->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(e);
}

void UgcRichTextBody::mousePressEvent(QMouseEvent* e) {
    // Any button other than the left clears a remembered press. Ignoring the event when no link
    // was hit passes it on to the parent widget.
    m_pressed = e->button() == Qt::LeftButton ? linkAt(e->position().toPoint()) : QString();
    if (m_pressed.isEmpty()) {
        e->ignore();
        return;
    }
    e->accept();
}

void UgcRichTextBody::mouseReleaseEvent(QMouseEvent* e) {
    // Cleared before the checks, so one press leads to at most one tap. The release must land on
    // the same url as the press; dragging off the link cancels it.
    const QString pressed = std::exchange(m_pressed, QString());
    if (pressed.isEmpty() || e->button() != Qt::LeftButton || linkAt(e->position().toPoint()) != pressed) {
        e->ignore();
        return;
    }
    e->accept();
    Q_EMIT linkTapped(pressed);
}

void UgcRichTextBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Whether the text runs past the limit depends on the width it now has.
    Q_EMIT resized();
}

void UgcRichTextBody::leaveEvent(QEvent* e) {
    unsetCursor();
    QWidget::leaveEvent(e);
}

}  // namespace zk
