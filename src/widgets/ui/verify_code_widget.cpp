/*
 * Builds a code input whose suffix switches between a send button, a countdown with a paste
 * button, and the paste button alone. The constructor connects the controller's observable values
 * to two refreshers: refreshSendArea derives what the suffix shows, and showReqCode replaces the
 * notice below the field. A press on send starts the onSendPressed coroutine, which sends through
 * the controller and goes through pickChannel first when several channels are offered. The
 * coroutines may still be suspended when the widget is destroyed, so code after a co_await must
 * check its guard before using members.
 */
#include "widgets/ui/verify_code_widget.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "core/result.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/send_channel_sheet.h"
#include "widgets/verify_code_controller.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace verify_code_widget_detail {

// Takes the label's own font and changes size, weight, spacing and family. The families are tried
// in order, and the style hint steers Qt to a fixed-pitch font when none of them is installed.
QFont codeFont(QFont f) {
    f.setPointSizeF(KitTextScale::points(13));
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                   QStringLiteral("Roboto Mono")});
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Edits a copy of the widget's palette, so the other roles keep their colours; WindowText is the
// role a QLabel draws its text with.
void colour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

QToolButton* textButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(plainButtonText(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace verify_code_widget_detail

// The lambda runs while the base constructor's argument is being evaluated, before this object is
// usable as a widget. It must therefore not touch members, and the child is created without a
// parent and handed over through the args.
VerifyReqCodeNotice::VerifyReqCodeNotice(const QString& reqCode, QWidget* parent)
    : AppNotice(
          [&] {
              namespace d = verify_code_widget_detail;
              const QColor fg = AppNotice::foreground(presentThemeColor(), false, false);
              auto* child = new QWidget;
              auto* col = new QVBoxLayout(child);
              col->setContentsMargins(0, 0, 0, 0);
              col->setSpacing(4);
              auto* line = new QHBoxLayout;
              line->setSpacing(6);
              auto* title = new QLabel(zk::tr(QStringLiteral("verify_reqcode")), child);
              title->setObjectName(QStringLiteral("verify_reqcode_title"));
              title->setTextFormat(Qt::PlainText);
              QFont tf = title->font();
              tf.setPointSizeF(KitTextScale::points(13));
              tf.setWeight(QFont::DemiBold);
              title->setFont(tf);
              d::colour(title, fg);
              line->addWidget(title);
              auto* value = new QLabel(reqCode, child);
              value->setObjectName(QStringLiteral("verify_reqcode_value"));
              // Plain text shows a code containing markup characters literally, where QLabel's
              // automatic detection could render it as rich text.
              value->setTextFormat(Qt::PlainText);
              value->setTextInteractionFlags(Qt::TextSelectableByMouse);
              value->setFont(d::codeFont(value->font()));
              line->addWidget(value);
              line->addStretch(1);
              col->addLayout(line);
              auto* hint = new QLabel(zk::tr(QStringLiteral("verify_reqcode_hint")), child);
              hint->setObjectName(QStringLiteral("verify_reqcode_hint"));
              hint->setTextFormat(Qt::PlainText);
              hint->setWordWrap(true);
              QFont hf = hint->font();
              hf.setPointSizeF(KitTextScale::points(12));
              hint->setFont(hf);
              d::colour(hint, fg);
              col->addWidget(hint);
              AppNoticeArgs a;
              a.icon = AppIcon::key;
              a.child = child;
              a.valueKey = QStringLiteral("verify_reqcode");
              return a;
          }(),
          parent) {}

VerifyCodeWidget::VerifyCodeWidget(VerifyCodeController& controller, VerifyCodeWidgetArgs args, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_args(std::move(args)) {
    namespace d = verify_code_widget_detail;
    setObjectName(QStringLiteral("verify_code_widget"));
    // An empty address or parameter object leaves what the controller already holds.
    if (!m_args.apiUrl.isEmpty()) m_controller.setApiUrl(m_args.apiUrl);
    if (m_args.apiParams.is_object() && !m_args.apiParams.empty()) m_controller.setApiParams(m_args.apiParams);

    // The send area: the send button, or the countdown over the paste button,
    // or the paste button alone.
    auto* area = new QWidget;
    auto* areaBox = new QHBoxLayout(area);
    areaBox->setContentsMargins(0, 0, 0, 0);
    areaBox->setSpacing(0);
    m_send = d::textButton(m_controller.sendLabel().get(), QStringLiteral("verify_code_send"), area);
    // A click handler cannot await, so the coroutine is started detached.
    connect(m_send, &QToolButton::clicked, this, [this] { runDetached(onSendPressed(), QStringLiteral("verify code send")); });
    areaBox->addWidget(m_send);
    m_counting = new QWidget(area);
    auto* countCol = new QVBoxLayout(m_counting);
    countCol->setContentsMargins(0, 0, 0, 0);
    countCol->setSpacing(0);
    m_countdown = new QLabel(m_counting);
    m_countdown->setObjectName(QStringLiteral("verify_code_countdown"));
    m_countdown->setTextFormat(Qt::PlainText);
    m_countdown->setAlignment(Qt::AlignCenter);
    QFont small = m_countdown->font();
    small.setPointSizeF(KitTextScale::points(10));
    m_countdown->setFont(small);
    countCol->addWidget(m_countdown);
    areaBox->addWidget(m_counting);
    m_paste = d::textButton(zk::tr(QStringLiteral("paster")), QStringLiteral("verify_code_paste"), area);
    connect(m_paste, &QToolButton::clicked, this, [this] { m_controller.onPaste(); });
    areaBox->addWidget(m_paste);

    AppTextFieldArgs fa;
    fa.controller = &m_controller.text();
    fa.focusNode = m_controller.focusNode();
    fa.label = m_args.label;
    fa.icon = m_args.icon;
    // All three variants sit in this one suffix from the start. Switching only changes their
    // visibility, since a box layout gives hidden widgets no room.
    fa.suffix = area;
    fa.inputFormatters = {lengthLimitFormatter(kLength),
                          allowFormatter(QRegularExpression(QStringLiteral("[0-9]")))};
    fa.validator = [this](const QString& text) { return m_controller.onVerifyCodeValid(text); };
    fa.autovalidateMode = AutovalidateMode::onUserInteraction;
    fa.nextFocus = m_controller.nextFocusNode();
    fa.fieldKey = QStringLiteral("verify_code_input");
    fa.obscureText = m_args.obscure;
    m_field = new AppTextField(std::move(fa), this);
    if (QLineEdit* edit = m_field->lineEdit()) {
        QFont f = edit->font();
        f.setPointSizeF(KitTextScale::points(18));
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, kCodeSpacing);
        edit->setFont(f);
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
        // The filter refits the digits when the edit is resized, shown or restyled; the spacing
        // set above is just the starting value.
        edit->installEventFilter(this);
    }

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 10, 0, 10);
    m_column->setSpacing(8);
    // A positive width fixes and centres the field; otherwise the layout stretches it. showReqCode
    // repeats this choice so that the notice lines up with the field.
    if (m_args.width > 0) {
        m_field->setFixedWidth(m_args.width);
        m_column->addWidget(m_field, 0, Qt::AlignHCenter);
    } else {
        m_column->addWidget(m_field);
    }

    // The pointer is kept and read again in refreshSendArea, so the observable has to stay alive
    // as long as this widget.
    if (m_args.showSend) m_args.showSend->changes(this, [this](const bool&) { refreshSendArea(); });
    m_controller.countdown().changes(this, [this](const int&) { refreshSendArea(); });
    m_controller.sendLabel().changes(this, [this](const QString&) { refreshSendArea(); });
    // showReqCode adds to m_column, so the column must exist before this subscription is made.
    m_controller.reqCode().subscribe(this, [this](const QString& code) { showReqCode(code); });
    // Sets the first state explicitly, once the send button, countdown and paste button exist.
    refreshSendArea();
}

VerifyCodeWidget::~VerifyCodeWidget() = default;

// Watches the inner line edit without consuming its events. On a resize the edit already has its
// new geometry when the filter runs, so the measurement in fitCodeSpacing is current.
bool VerifyCodeWidget::eventFilter(QObject* watched, QEvent* event) {
    // A repolish puts the first font back: the spacing is fitted again then too.
    if (m_field && watched == m_field->lineEdit() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange || event->type() == QEvent::Show))
        fitCodeSpacing();
    return QWidget::eventFilter(watched, event);
}

// Spreads the room left over by six unspaced digits evenly among them, between 0 and kCodeSpacing
// pixels. With digits 66 wide and 150 of room, (150 - 66) / 6 gives 14; with 200 of room, 22.3 is
// capped at 18; with 60 of room the negative result becomes 0.
void VerifyCodeWidget::fitCodeSpacing() {
    QLineEdit* edit = m_field ? m_field->lineEdit() : nullptr;
    if (!edit) return;
    QFont f = edit->font();
    f.setPointSizeF(KitTextScale::points(18));
    f.setBold(true);
    // The spacing must be zero while measuring, or the previous fit would be counted as part of
    // the digits' width.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const int digits = QFontMetrics(f).horizontalAdvance(QString(kLength, QLatin1Char('0')));
    // The edit's text area: its frame, its text margins, the two pixels Qt keeps
    // at each side and the caret after the last digit.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
    const QRect text = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins margins = edit->textMargins();
    const int room = text.width() - margins.left() - margins.right() - 2 * 2 - 2;
    const qreal spacing = std::clamp(qreal(room - digits) / kLength, qreal(0), qreal(kCodeSpacing));
    // Rounded down to whole pixels, so that six spacings cannot add up to more than the room
    // measured.
    f.setLetterSpacing(QFont::AbsoluteSpacing, std::floor(spacing));
    // Setting the font can cause further events on the edit; skipping an equal font lets such a
    // refit end here.
    if (edit->font() != f) edit->setFont(f);
}

// Derives the area afresh from showSend and the countdown, so it can be called at any time and in
// any order of changes.
void VerifyCodeWidget::refreshSendArea() {
    const bool showSend = m_args.showSend && m_args.showSend->get();
    // With showSend on, the countdown shows from 1 second up to, but not including, kCountdownSec
    // - 2. At 0, and at the top of the range, the send button stays.
    const int left = m_controller.countdown().get();
    if (!showSend) {
        m_area = SendArea::paste;
    } else if (left > 0 && left < VerifyCodeController::kCountdownSec - 2) {
        m_area = SendArea::counting;
    } else {
        m_area = SendArea::send;
    }
    // Both widgets get the same label text; which one is seen depends on the visibility set below.
    m_send->setText(plainButtonText(m_controller.sendLabel().get()));
    m_countdown->setText(m_controller.sendLabel().get());
    m_send->setVisible(m_area == SendArea::send);
    m_counting->setVisible(m_area == SendArea::counting);
    // Paste stays available while counting, when the user is waiting to enter the code.
    m_paste->setVisible(m_area != SendArea::send);
}

void VerifyCodeWidget::showReqCode(const QString& code) {
    // Deleting the old notice also takes it out of the column and clears the QPointer, so an empty
    // code just removes it. Deleting null on the first call does nothing.
    delete m_notice.data();
    if (code.isEmpty()) return;
    m_notice = new VerifyReqCodeNotice(code, this);
    if (m_args.width > 0) {
        m_notice->setFixedWidth(m_args.width);
        m_column->addWidget(m_notice, 0, Qt::AlignHCenter);
    } else {
        m_column->addWidget(m_notice);
    }
}

QList<SendChannel> VerifyCodeWidget::channels() const {
    return m_args.channelsOf ? m_args.channelsOf() : QList<SendChannel>{};
}

// Branches on the number of channels offered. The first two branches use no member after their
// co_await and so need no guard check there.
QCoro::Task<> VerifyCodeWidget::onSendPressed() {
    QPointer<VerifyCodeWidget> guard(this);
    // This list decides the branch; pickChannel asks for the channels again, so each sheet shows
    // the current offer.
    const QList<SendChannel> offered = channels();
    if (offered.isEmpty()) {
        auto send = m_controller.onSend();
        co_await send;
        co_return;
    }
    if (offered.size() == 1) {
        auto send = m_controller.onSend(offered.first().id);
        co_await send;
        co_return;
    }
    // Repeats only after a failure whose key is kDeviceUnreachable. Success, another failure or an
    // absent result ends the loop, and so does dismissing the sheet.
    while (true) {
        auto pick = pickChannel();
        const std::optional<SendChannel> picked = co_await pick;
        // The widget may have been destroyed while the sheet was open, so the guard is tested
        // before m_controller is reached through it.
        if (!guard || !picked) co_return;
        auto send = m_controller.onSend(picked->id);
        const std::optional<Result> result = co_await send;
        if (!guard) co_return;
        if (!result || !result->isFailure() ||
            result->key() != QLatin1String(VerifyCodeController::kDeviceUnreachable))
            co_return;
    }
}

// Maps the ids of unreachable channels to a translated reason for the sheet. The map is rebuilt
// per call, so a channel marked by the previous attempt is included when onSendPressed loops.
QCoro::Task<std::optional<SendChannel>> VerifyCodeWidget::pickChannel() {
    const QList<SendChannel> offered = channels();
    QHash<QString, QString> reasons;
    const auto& unreachable = *m_controller.unreachable();
    for (const SendChannel& c : offered) {
        if (unreachable.contains(c.id)) reasons.insert(c.id, zk::tr(QStringLiteral("channel_device_unreachable")));
    }
    // Everything needed from the widget is read before the wait; the result is returned without
    // touching members again.
    auto sheet = showSendChannelSheet(offered, reasons, m_args.host ? m_args.host : OverlayHost::of(this));
    co_return co_await sheet;
}

}  // namespace zk
