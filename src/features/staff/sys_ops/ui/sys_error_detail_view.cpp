/*
 * Draws the detail page of one error issue and the two sheets opened from it, one for a stored log
 * and one for setting the state. The page reads the controller's model and swaps its whole body on
 * each revision, so user actions go to the controller and come back as a redraw. The state sheet
 * works the same way over a shared form: widgets write into the form, and its observables drive
 * one function that redraws the sheet. Both the sheet and the page answer their opener with a task
 * of bool. The opening function at the end ties these together by filling the controller's ports
 * before the controller is built.
 */
#include "features/staff/sys_ops/ui/sys_error_detail_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace sys_error_detail_view_detail {

// An empty key leaves the object name unset. The px value is multiplied by 0.75, the points in a
// pixel at 96 dpi, so 16 becomes 12 and 13 becomes 9.75.
QLabel* text(const QString& t, const QString& key, int px, bool muted, QWidget* parent, int lines = 1) {
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    // Only whether lines is above 1 matters here: 1 keeps the text on one line, and a greater
    // value lets it wrap.
    l->setWordWrap(lines > 1);
    if (!key.isEmpty()) l->setObjectName(key);
    // Fonts and palettes, not style sheets: a grid of many labels builds fast.
    l->setFont(KitTextScale::sized(l, px * 0.75));
    // A QLabel takes its text colour from the WindowText role; the text edits below use the Text
    // role instead.
    if (muted) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        l->setPalette(pal);
    }
    return l;
}

QLabel* section(const QString& title, QWidget* parent) {
    auto* l = text(title, {}, 13, true, parent, 2);
    l->setContentsMargins(0, 12, 0, 0);
    return l;
}

AppFormCard* card(const QString& key, QWidget* parent) {
    auto* f = new AppFormCard({}, QMargins(14, 10, 14, 10), parent);
    f->setObjectName(key);
    f->column()->setSpacing(8);
    return f;
}

// Selectable plain text: nothing in a report is read as markup. Long lines without a break
// (a stack's frames) wrap anywhere rather than widen the sheet; past maxLines it scrolls.
QPlainTextEdit* selectable(const QString& t, const QString& key, const QFont& font, QWidget* parent, int maxLines = 18) {
    // The width policy is Ignored so that the layout, not the longest line, decides the width. The
    // height policy is Fixed because fit sets the height from the line count.
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(key);
    e->setReadOnly(true);
    e->setFont(font);
    e->setPlainText(t);
    e->setFrameShape(QFrame::NoFrame);
    e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    e->viewport()->setAutoFillBackground(false);
    e->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;border:none;padding:0}"));
    // A plain text edit's document reports its height in lines, not pixels, so the count is
    // multiplied by the line spacing. With a spacing of 16, a document margin of 4 and no contents
    // margins, 3 lines give 48 + 8 + 4 = 60 pixels. A text of 40 lines is held at 18, which gives
    // 300, and an empty text still gets one line.
    const auto fit = [e, maxLines] {
        const int step = e->fontMetrics().lineSpacing();
        const int lines = std::clamp(int(std::ceil(e->document()->size().height())), 1, maxLines);
        const QMargins m = e->contentsMargins();
        e->setFixedHeight(step * lines + m.top() + m.bottom() + 2 * int(e->document()->documentMargin()) + 4);
    };
    // A new width wraps the text anew and changes its line count, so the height has to be fitted
    // again whenever the document's size changes.
    QObject::connect(e->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, e, fit);
    // Sets the first height at once, without waiting for the document to report a change.
    fit();
    return e;
}

// A bar of the row's width times share.
class Bar : public QWidget {
public:
    Bar(double share, QWidget* parent) : QWidget(parent), m_share(share) { setFixedHeight(8); }

protected:
    void paintEvent(QPaintEvent*) override {
        // A share of zero or less paints nothing, while a tiny positive one still shows a pixel
        // below.
        if (m_share <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is read at each paint, so the next repaint after a theme change picks up the
        // new one.
        p.setBrush(presentThemeColor().primary());
        // At a width of 200 a share of 0.25 gives 50 pixels. A share of 0.004 gives 0.8, which
        // truncates to 0 and is raised to 1.
        const int w = std::max(1, int(width() * m_share));
        // In a right-to-left layout the bar grows from the right edge: 50 pixels of 200 start at x
        // = 150.
        p.drawRoundedRect(QRectF(isRightToLeft() ? width() - w : 0, 0, w, height()), 4, 4);
    }

private:
    double m_share;
};

// Keeps an overlay entry from closing by Escape or a click outside while busy.
class BusyHold : public QObject {
public:
    // Being a child of the content, the filter goes when the sheet does, and Qt then drops it from
    // the entry it was installed on.
    BusyHold(QWidget* content, std::function<bool()> busy) : QObject(content), m_content(content), m_busy(std::move(busy)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The busy state is asked at each event, so the hold starts and ends with the write. An
        // empty function counts as not busy.
        if (!m_busy || !m_busy()) return false;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
        // isAncestorOf is false for the widget itself, so a press on the content needs its own
        // test. A press on the content or on a widget inside it goes through; one on another
        // widget is swallowed.
        if (e->type() == QEvent::MouseButtonPress && watched != m_content) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && !m_content->isAncestorOf(w)) return true;
        }
        return false;
    }

private:
    QWidget* m_content;
    std::function<bool()> m_busy;
};

// Reads as time · platform version (build), for example a version 1.4.0 with build 52 ends in
// "1.4.0 (52)".
QString logFirstLine(const SysErrorLog& log) {
    return sysErrorTime(log.at) + QStringLiteral(" · ") + sysErrorPlatformLabel(log.platform) + QLatin1Char(' ') + log.version +
           QStringLiteral(" (") + QString::number(log.build) + QLatin1Char(')');
}

QString logSecondLine(const SysErrorLog& log) {
    QStringList parts;
    // Empty parts are left out before joining, so no separator stands beside a gap. With all three
    // empty the result is empty, and the caller then adds no second line.
    for (const QString& p : {log.device(), log.stage, log.code})
        if (!p.isEmpty()) parts << p;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace sys_error_detail_view_detail

// Builds one block per bar that sysErrorBars returns, with the name and count above the bar
// itself. An empty label function means the raw values are shown.
QWidget* sysErrorBarsWidget(const QList<SysErrorCount>& entries, std::function<QString(const QString&)> label, const QString& prefix,
                            QWidget* parent) {
    namespace d = sys_error_detail_view_detail;
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    for (const SysErrorBar& bar : sysErrorBars(entries)) {
        auto* block = new QWidget(w);
        // Object names come from the raw value, not the translated label, so they stay the same in
        // each language. With the prefix sys_err_dist_model_ and the value X1 the block is
        // sys_err_dist_model_X1 and its bar sys_err_dist_model_bar_X1.
        block->setObjectName(prefix + bar.value);
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(4);
        auto* row = new QHBoxLayout;
        // An empty value shows as a dash and is never handed to the label function.
        const QString shown = bar.value.isEmpty() ? QStringLiteral("-") : label ? label(bar.value) : bar.value;
        QLabel* name = d::text(shown, {}, 13, false, block);
        // Ignoring the text's own width keeps a long name from widening the card; the name and the
        // count share the row 3 to 2.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(name, 3);
        QLabel* count = d::text(QString::number(bar.n), {}, 13, true, block);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(count, 2);
        b->addLayout(row);
        auto* fill = new d::Bar(bar.width, block);
        fill->setObjectName(prefix + QStringLiteral("bar_") + bar.value);
        // The share is also kept as a property, so it can be read from the widget without
        // measuring what was painted.
        fill->setProperty("share", bar.width);
        b->addWidget(fill);
        col->addWidget(block);
    }
    return w;
}

// The controller must not be null: its model is taken in the initialiser list. The model pointer
// stays valid because the controller becomes a child of the view.
SysErrorDetailView::SysErrorDetailView(SysErrorDetailController* controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_model(&controller->model()) {
    setObjectName(QStringLiteral("sys_err_detail_page"));
    setAutoFillBackground(true);
    controller->setParent(this);
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    // The bar: back and the title.
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("sys_err_detail_back"));
    back->setIcon(AppIcons::themed(AppIcon::back));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setToolTip(zk::tr(QStringLiteral("back")));
    QLabel* title = sys_error_detail_view_detail::text(zk::tr(QStringLiteral("sys_err_detail_title")), QStringLiteral("sys_err_detail_title"),
                                                       16, false, bar);
    title->setAlignment(Qt::AlignCenter);
    { QFont bf = title->font(); bf.setWeight(QFont::DemiBold); title->setFont(bf); }
    row->addWidget(back);
    row->addWidget(title, 1);
    // Blank space opposite the back button keeps the centred title near the middle of the bar.
    row->addSpacing(32);
    m_box->addWidget(bar);
    connect(back, &QToolButton::clicked, this, [this] { m_c->back(); });
    // Escape and the mouse's back button leave through the same door.
    new AppBackGuard(this, [] { return true; }, [this] { m_c->back(); });
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { m_c->load(); });
    // The button is made once and kept apart from the body, so replacing the body leaves it and
    // its connection in place.
    m_mark = new QPushButton(zk::tr(QStringLiteral("sys_err_mark_as")), this);
    m_mark->setObjectName(QStringLiteral("sys_err_mark"));
    m_mark->setProperty("variant", QStringLiteral("filled"));
    m_mark->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_mark, &QPushButton::clicked, this, [this] { m_c->mark(); });
    // Subscribed before the first load, so a change the load makes at once is already drawn.
    m_model->revision().changes(this, [this](quint64) { rebuild(); });
    m_c->load();
    // If the load changed the model before returning, rebuild has run and m_body is set. Otherwise
    // the starting state is drawn here, so the page is not left without a body.
    if (!m_body) rebuild();
}

void SysErrorDetailView::rebuild() {
    // The new body is complete before the old one is replaced. The first one goes to index 1,
    // right under the bar, with the stretch that gives it the remaining height.
    QWidget* next = body();
    if (m_body) {
        replaceInLayout(m_box, m_body, next);
    } else {
        m_box->insertWidget(1, next, 1);
    }
    m_body = next;
    if (m_box->indexOf(m_mark) < 0) {
        auto* foot = new QWidget(this);
        auto* h = new QHBoxLayout(foot);
        h->setContentsMargins(16, 8, 16, 12);
        h->addWidget(m_mark);
        m_box->addWidget(foot);
    }
    m_mark->parentWidget()->setVisible(m_model->detail().has_value());
}

// A held detail wins over loading and over an error: the load state appears only while there is no
// detail, so a reload keeps the page on screen as long as the model keeps its detail.
QWidget* SysErrorDetailView::body() {
    const std::optional<SysErrorDetail>& detail = m_model->detail();
    if (!detail) {
        StaffLoadStateArgs state;
        state.loading = m_model->loading();
        state.key = QStringLiteral("sys_err_detail");
        state.result = m_model->errorResult();
        state.errorText = m_model->errorText();
        state.retry = [this] { m_c->load(); };
        return staffLoadStateBody(state, this);
    }
    return shown(*detail);
}

QWidget* SysErrorDetailView::shown(const SysErrorDetail& detail) {
    namespace d = sys_error_detail_view_detail;
    const SysErrorIssue& issue = detail.issue;
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget, called once the layout is filled, hands it to the
    // scroll area.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(8);

    AppFormCard* head = d::card(QStringLiteral("sys_err_head"), content);
    QLabel* msg = d::text(issue.message.isEmpty() ? QStringLiteral("-") : issue.message, QStringLiteral("sys_err_head_msg"), 14, false, head, 6);
    { QFont bf = msg->font(); bf.setWeight(QFont::DemiBold); msg->setFont(bf); }
    msg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->column()->addWidget(msg);
    auto* badges = new QWidget(head);
    auto* wrap = new WrapLayout(badges, 4, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (QWidget* b : sysErrorBadges(issue, badges)) wrap->addWidget(b);
    head->column()->addWidget(badges);
    for (const auto& [key, line] : sysErrorFixedLines(issue)) head->column()->addWidget(d::text(line, key, 12, true, head, 2));
    if (!issue.note.isEmpty()) head->column()->addWidget(d::text(issue.note, QStringLiteral("sys_err_note"), 12, true, head, 4));
    col->addWidget(head);

    AppFormCard* info = d::card(QStringLiteral("sys_err_info"), content);
    // The key serves twice, as the translation key of the label and as the row's object name.
    const auto infoRow = [info](const QString& key, const QString& value, bool mono = false) {
        auto* r = new SysInfoRow(zk::tr(key), value, mono, info);
        r->setObjectName(key);
        info->column()->addWidget(r);
    };
    infoRow(QStringLiteral("sys_err_reports"), QString::number(issue.reports));
    infoRow(QStringLiteral("sys_err_hits"), QString::number(issue.hits));
    infoRow(QStringLiteral("sys_err_devices"), QString::number(issue.devices));
    infoRow(QStringLiteral("sys_err_first_at"), sysErrorTime(issue.firstAt));
    infoRow(QStringLiteral("sys_err_last_at"), sysErrorTime(issue.lastAt));
    infoRow(QStringLiteral("sys_err_fingerprint"), issue.fingerprint, true);
    col->addWidget(info);

    // An empty distribution adds neither a title nor a card. The key names the translation and the
    // card, and with an underscore added it becomes the prefix of the bars.
    const auto dist = [&](const QString& key, const QList<SysErrorCount>& entries, std::function<QString(const QString&)> label) {
        if (entries.isEmpty()) return;
        col->addWidget(d::section(zk::tr(key), content));
        AppFormCard* c = d::card(key, content);
        c->column()->addWidget(sysErrorBarsWidget(entries, std::move(label), key + QStringLiteral("_"), c));
        col->addWidget(c);
    };
    dist(QStringLiteral("sys_err_dist_version"), detail.versions, {});
    dist(QStringLiteral("sys_err_dist_platform"), detail.platforms, &sysErrorPlatformLabel);
    dist(QStringLiteral("sys_err_dist_model"), detail.models, {});

    // The title carries the number of logs and is shown for an empty list too, with 0 above the
    // empty state.
    col->addWidget(d::section(zk::tr(QStringLiteral("sys_err_logs"), {{QStringLiteral("n"), QString::number(detail.logs.size())}}), content));
    if (detail.logs.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("sys_err_logs_empty")), content);
        empty->setObjectName(QStringLiteral("sys_err_logs_empty"));
        col->addWidget(empty);
    } else {
        AppFormCard* logs = d::card(QStringLiteral("sys_err_logs"), content);
        for (int i = 0; i < detail.logs.size(); ++i) {
            // Dividers go between rows and not above the first, so three logs get two.
            if (i) logs->column()->addWidget(new AppDivider(1, 16, 16, logs));
            const SysErrorLog& log = detail.logs[i];
            QPointer<SysErrorDetailController> c = m_c;
            auto* row = new TapTarget(logs);
            // The tap carries the log's position in detail.logs, so the rows have to follow that
            // list's order. The guarded pointer makes a tap do nothing once the controller is
            // gone.
            row->setOnTap([c, i] {
                if (c) c->openLog(i);
            });
            row->setObjectName(QStringLiteral("sys_err_log_") + QString::number(i));
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto* lines = new QVBoxLayout;
            QLabel* first = d::text(d::logFirstLine(log), {}, 14, false, row);
            first->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            lines->addWidget(first);
            const QString second = d::logSecondLine(log);
            if (!second.isEmpty()) {
                QLabel* s = d::text(second, {}, 12, true, row);
                s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                lines->addWidget(s);
            }
            h->addLayout(lines, 1);
            h->addWidget(d::text(QStringLiteral("\u203A"), {}, 18, true, row));
            logs->column()->addWidget(row);
        }
        col->addWidget(logs);
    }
    // Takes up the spare height, so a short page keeps its cards at the top at their own heights.
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Collects the parts as parentless widgets in the order they are shown, then hands them to the
// sheet together. It does not wait for the sheet to close.
void showSysErrorLogSheet(const SysErrorLog& log, std::function<void(QString)> successToast) {
    namespace d = sys_error_detail_view_detail;
    QList<QWidget*> children;
    AppFormCard* info = d::card(QStringLiteral("sys_err_log_info"), nullptr);
    const auto row = [info](const QString& key, const QString& value) {
        // A blank value drops its row, so a report that lacks a stage or a code shows no empty
        // lines.
        if (value.trimmed().isEmpty()) return;
        auto* r = new SysInfoRow(zk::tr(key), value, false, info);
        r->setObjectName(key);
        info->column()->addWidget(r);
    };
    // Trimmed because an empty os would leave the platform label with a trailing space.
    row(QStringLiteral("sys_err_platform"), (sysErrorPlatformLabel(log.platform) + QLatin1Char(' ') + log.os).trimmed());
    row(QStringLiteral("sys_err_model"), log.device());
    // The brackets and the build number are part of the text, so this row appears even when the
    // version is empty.
    row(QStringLiteral("sys_err_version"), log.version + QStringLiteral(" (") + QString::number(log.build) + QLatin1Char(')'));
    row(QStringLiteral("sys_err_area"), log.area);
    row(QStringLiteral("sys_err_stage"), log.stage);
    row(QStringLiteral("sys_err_code"), log.code);
    row(QStringLiteral("sys_err_errtype"), log.errtype);
    // Zero hits become an empty string, which the row helper then leaves out.
    row(QStringLiteral("sys_err_hits"), log.hits ? QString::number(log.hits) : QString());
    children << info;
    if (!log.message.isEmpty()) {
        children << d::section(zk::tr(QStringLiteral("sys_err_message")), nullptr);
        children << d::selectable(log.message, QStringLiteral("sys_err_log_message"), KitTextScale::sized(QFont(), 13), nullptr);
    }
    if (!log.crumbs.isEmpty()) {
        children << d::section(zk::tr(QStringLiteral("sys_err_crumbs")), nullptr);
        QPlainTextEdit* crumbs = d::selectable(log.crumbs.join(QLatin1Char('\n')), QStringLiteral("sys_err_log_crumbs"), monoStyle(12), nullptr);
        QPalette pal = crumbs->palette();
        pal.setColor(QPalette::Text, presentThemeColor().onSurfaceFaint());
        crumbs->setPalette(pal);
        children << crumbs;
    }
    children << d::section(zk::tr(QStringLiteral("sys_err_stack")), nullptr);
    // Stays null when the log has no stack, and the sheet is then given no copy button.
    QPushButton* copy = nullptr;
    if (log.stack.isEmpty()) {
        children << d::text(zk::tr(QStringLiteral("sys_err_stack_none")), QStringLiteral("sys_err_stack_none"), 12, true, nullptr);
    } else {
        children << d::selectable(log.stack, QStringLiteral("sys_err_log_stack"), monoStyle(12), nullptr);
        copy = new QPushButton(zk::tr(QStringLiteral("sys_err_copy_stack")));
        copy->setObjectName(QStringLiteral("sys_err_copy_stack"));
        copy->setProperty("variant", QStringLiteral("filled"));
        // The click comes after this function has returned, when the log reference may no longer
        // be valid, so the handler keeps its own copy of the text.
        const QString stack = log.stack;
        QObject::connect(copy, &QPushButton::clicked, copy, [stack, successToast] {
            QGuiApplication::clipboard()->setText(stack);
            if (successToast) successToast(zk::tr(QStringLiteral("copied")));
        });
    }
    auto* sheet = new AppFormSheet(AppFormSheetArgs{sysErrorTime(log.at), {}, children, copy});
    sheet->setObjectName(QStringLiteral("sys_err_log_sheet"));
    AppFormSheet::present(sheet);
}

QCoro::Task<bool> showSysErrorStateSheet(std::shared_ptr<SysErrorStateForm> form) {
    namespace d = sys_error_detail_view_detail;
    // The widgets' callbacks capture this bare pointer, so it is good only while someone holds the
    // shared form; the closure returned at the end does so.
    SysErrorStateForm* f = form.get();
    QList<QWidget*> children;
    AppSelectOptions<int> states;
    for (int s = 0; s <= 3; ++s) states.push_back({s, zk::tr(sysErrorStateKey(s))});
    AppSelectFieldArgs<int> sa;
    sa.options = std::move(states);
    sa.value = f->chosen().get();
    sa.label = zk::tr(QStringLiteral("sys_err_state"));
    sa.icon = AppIcon::pushPin;
    sa.keyPrefix = QStringLiteral("sys_err_set_");
    sa.key = QStringLiteral("sys_err_state_field");
    auto* select = new AppSelectField<int>(sa);
    QPointer<AppSelectField<int>> shownSelect = select;
    // setArgs takes a complete set of arguments, so the current ones are copied and one field is
    // changed. Starting from an empty set would lose the options, the label and the keys.
    AppSelectFieldArgs<int> withChange = select->args();
    withChange.onChanged = [f](const int& s) { f->choose(s); };
    select->setArgs(std::move(withChange));
    children << select;

    // The builds: shown while fixed is chosen; their texts stay when it is not.
    auto* builds = new QWidget;
    auto* bcol = new QVBoxLayout(builds);
    bcol->setContentsMargins(0, 0, 0, 0);
    bcol->setSpacing(16);
    bcol->addWidget(d::section(zk::tr(QStringLiteral("sys_err_build_group")), builds));
    bcol->addWidget(d::text(zk::tr(QStringLiteral("sys_err_build_hint")), QStringLiteral("sys_err_build_hint"), 12, true, builds, 3));
    // A build stays as typed: the save refuses "12a" or an eleventh digit with its error, never a shorter number.
    QList<QPointer<AppTextField>> fields;
    // The text lives in the form's controller, not in the field. The captured platform tells the
    // form which build was edited, and the general field passes an empty one.
    const auto buildField = [&](TextController* text, const QString& label, const QString& key, const QString& platform) {
        AppTextFieldArgs a;
        a.controller = text;
        a.label = label;
        a.icon = AppIcons::themed(AppIcon::localOffer);
        a.fieldKey = key;
        a.onChanged = [f, platform](const QString&) { f->buildEdited(platform); };
        auto* field = new AppTextField(std::move(a), builds);
        field->setObjectName(key);
        // The hint only picks a digit keyboard where there is an on-screen one; it does not filter
        // what is typed or pasted, so other characters can still reach the form.
        if (QWidget* in = field->input()) in->setInputMethodHints(Qt::ImhDigitsOnly);
        bcol->addWidget(field);
        // Gathered with the note so that draw can enable or disable the whole set in one loop.
        fields << field;
        return field;
    };
    QPointer<AppTextField> general = buildField(&f->general(), zk::tr(QStringLiteral("sys_err_build")), QStringLiteral("sys_err_build"), {});
    // Keyed by the same platform names as the form's error map, which lets draw match each error
    // to its field.
    QMap<QString, QPointer<AppTextField>> perPlatform;
    for (const QString& p : f->platforms())
        perPlatform.insert(p, buildField(f->platformField(p), zk::tr(QStringLiteral("sys_err_build_on"), {{QStringLiteral("p"), sysErrorPlatformLabel(p)}}),
                                         QStringLiteral("sys_err_build_") + p, p));
    children << builds;

    AppTextFieldArgs na;
    na.controller = &f->note();
    na.label = zk::tr(QStringLiteral("sys_err_note_label"));
    na.icon = AppIcons::themed(AppIcon::note);
    // The limit comes from the form, so the field and the form cannot drift apart.
    na.maxLength = SysErrorStateForm::kNoteMax;
    na.maxLines = 3;
    na.fieldKey = QStringLiteral("sys_err_note_field");
    auto* note = new AppTextField(std::move(na));
    note->setObjectName(QStringLiteral("sys_err_note_field"));
    fields << note;
    children << note;

    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("sys_err_state_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The spinner sits in a layout inside the button and takes the place of the label, which draw
    // empties during a save.
    auto* spinner = new AppInlineSpinner({}, save);
    auto* inner = new QHBoxLayout(save);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(spinner, 0, Qt::AlignCenter);
    spinner->hide();

    auto* sheet = new AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("sys_err_mark_as")), zk::tr(QStringLiteral("sys_err_mark_note")),
                                                    children, save});
    sheet->setObjectName(QStringLiteral("sys_err_state_sheet"));
    QPointer<AppFormSheet> guard = sheet;
    // Sets the sheet from the form's current values rather than from what changed, so one function
    // can serve the four observables in whatever order they report. It is made after the sheet
    // because it captures the guard.
    const auto draw = [f, builds, general, perPlatform, fields, shownSelect, save, spinner, guard] {
        const bool busy = f->saving().get();
        // 2 is the fixed state. The fields are hidden and not removed, so switching to another
        // state and back finds the typed builds again.
        builds->setVisible(f->chosen().get() == 2);
        if (general) general->setErrorText(f->buildError().get());
        // A platform without an error is missing from the map, and value then returns an empty
        // string. When one of two platforms has failed, the other's field is therefore given an
        // empty text and drops an earlier error.
        for (auto it = perPlatform.begin(); it != perPlatform.end(); ++it)
            if (it.value()) it.value()->setErrorText(f->platformErrors().get().value(it.key()));
        for (const QPointer<AppTextField>& field : fields)
            if (field) field->setEnabled(!busy);
        if (shownSelect) {
            // Copying the present arguments keeps onChanged, which was added after the field was
            // built.
            AppSelectFieldArgs<int> a = shownSelect->args();
            a.value = f->chosen().get();
            a.enabled = !busy;
            shownSelect->setArgs(std::move(a));
        }
        save->setText(busy ? QString() : zk::tr(QStringLiteral("save")));
        spinner->setVisible(busy);
        // The close button is found by its object name, so that name has to match the sheet's.
        // Disabling it covers the one way out that the event filter below does not handle.
        if (guard)
            if (auto* close = guard->findChild<QWidget*>(QStringLiteral("app_form_sheet_close"))) close->setEnabled(!busy);
    };
    f->chosen().changes(save, [draw](int) { draw(); });
    f->saving().changes(save, [draw](bool) { draw(); });
    f->buildError().changes(save, [draw](const QString&) { draw(); });
    f->platformErrors().changes(save, [draw](const QMap<QString, QString>&) { draw(); });
    // Draws once by hand, so that the build fields are already shown or hidden for the starting
    // state before the first change.
    draw();
    QObject::connect(save, &QPushButton::clicked, save, [f] { f->requestSave(); });
    // Only a successful save finishes the sheet with true. After a failed one it stays open, with
    // the errors drawn in their fields.
    f->saved().changes(sheet, [guard](bool saved) {
        if (saved && guard) guard->finish(std::any(true));
    });
    // The sheet has to be opened before its overlay entry can be looked up, which is why the
    // filter is installed after this call.
    QCoro::Task<std::any> opened = AppFormSheet::open(sheet);
    if (OverlayEntry* entry = OverlayHost::entryOf(sheet)) {
        // The filter holds the form weakly and so does not prolong its life. Once the form is gone
        // it counts as not busy, and the sheet can close.
        std::weak_ptr<SysErrorStateForm> weak = form;
        entry->installEventFilter(new d::BusyHold(sheet, [weak] {
            auto s = weak.lock();
            return s && s->saving().get();
        }));
    }
    // The form lives as long as the sheet's answer is awaited.
    return mapTask(std::move(opened), [form](std::any answer) {
        // The pointer form of any_cast returns null for an empty answer or another type instead of
        // throwing, so a sheet closed without a save answers false.
        const bool* ok = std::any_cast<bool>(&answer);
        return ok && *ok;
    });
}

// Takes the ports by value and sets close, logSheet and stateSheet itself, replacing what the
// caller put there. Without a root navigator it answers false at once and builds nothing.
QCoro::Task<bool> openSysErrorDetail(SysErrorDetailPorts ports, SysErrorIssue issue, qint64 from, qint64 to) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(false);
    ports.close = [nav] { nav->pop(); };
    // The toast is copied out here, before the ports are moved into the controller.
    ports.logSheet = [toast = ports.successToast](SysErrorLog log) { showSysErrorLogSheet(log, toast); };
    ports.stateSheet = &showSysErrorStateSheet;
    auto* controller = new SysErrorDetailController(std::move(ports), issue, from, to);
    auto* page = new SysErrorDetailView(controller);
    // Whichever way the page is left, a saved change counts.
    auto changed = std::make_shared<bool>(false);
    // The flag is shared and lives outside the page, since the page and its model may be gone by
    // the time the answer is read. Each revision copies the model's current value into it.
    page->model().revision().changes(page, [changed, model = &page->model()](quint64) { *changed = model->changed(); });
    // The value the page was popped with is ignored; the answer comes from the flag alone.
    return mapTask(nav->pushPlain(QStringLiteral("sys_err_detail"), {}, page, {}), [changed](std::any) { return *changed; });
}

}  // namespace zk
