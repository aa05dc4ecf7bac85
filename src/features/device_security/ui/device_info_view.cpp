#include "features/device_security/ui/device_info_view.h"
#include "core/registry.h"

#include "core/controller/ui/view_scope.h"
#include "core/net/session_gateway.h"
#include "core/text/amount_format.h"
#include "core/translator.h"
#include "features/device_security/device_info_controller.h"
#include "models/approval/tx_summary.h"
#include "services/device_trust/trust_device_service.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/elided_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace zk {

namespace device_info_view_detail {

enum class Tone { primary, neutral, info, warn, danger };

QString css(const QColor& c) { return theme_colors::css(c.rgba()); }

QLabel* textLabel(const QString& text, qreal pointSize = 0, const QColor& color = {}, bool bold = false,
                  bool wrap = false) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);  // server texts are never rich text
    l->setWordWrap(wrap);
    QFont f = l->font();
    if (pointSize > 0) f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    if (color.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, color);
        l->setPalette(pal);
    }
    return l;
}

QLabel* mutedText(const QString& text) {
    auto* l = textLabel(text, 9, presentThemeColor().muted(), false, true);
    l->setStyleSheet(QStringLiteral("QLabel { line-height: 150%; }"));
    return l;
}

QLabel* glyphLabel(AppIcon glyph, const QColor& color, int size = 24) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(glyph, color, size, 2.0, DeviceInfoView::kGlyphPen));
    l->setFixedSize(size, size);
    l->setScaledContents(true);
    return l;
}

QWidget* gap(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

QFrame* divider(int indent = 0, int height = 1) {
    auto* holder = new QFrame;
    holder->setFixedHeight(height);
    auto* box = new QHBoxLayout(holder);
    box->setContentsMargins(indent, 0, 0, 0);
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(css(presentThemeColor().divider())));
    box->addWidget(line);
    return holder;
}

QLabel* badge(const QString& text, const QString& key, Tone tone) {
    const ThemeColor& tc = presentThemeColor();
    auto* b = new QLabel(text);
    b->setObjectName(key);
    b->setTextFormat(Qt::PlainText);
    QColor fg = tone == Tone::neutral ? tc.soft() : tc.primary();
    QColor bg = tone == Tone::neutral ? tc.fieldFill() : tc.avatarBg();
    if (tone == Tone::warn) fg = QColor(0xB4, 0x5A, 0x00);
    b->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px; "
                                    "font-size: 11px; font-weight: 600; }")
                         .arg(css(fg), css(bg)));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->ensurePolished();  // size from the badge's own font
    return b;
}

// A name on one line with an ellipsis, followed by a badge when one is given.
QWidget* nameWithBadge(const QString& name, const QString& badgeText, const QString& key, Tone tone = Tone::primary) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* label = new ElidedLabel(name);
    label->setObjectName(QStringLiteral("row_title"));
    QFont f = label->font();
    f.setPointSizeF(11);
    label->setFont(f);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    h->addWidget(label, 0);
    if (!badgeText.isEmpty()) h->addWidget(badge(badgeText, key, tone), 0, Qt::AlignVCenter);
    h->addStretch(1);
    return w;
}

// A card of the form kit under a value key.
AppFormCard* card(const QString& key, QMargins padding = QMargins(0, 4, 0, 4)) {
    const ThemeColor& tc = presentThemeColor();
    auto* c = new AppFormCard({}, padding);
    c->setObjectName(key);
    c->setProperty("deviceCard", true);
    c->setStyleSheet(QStringLiteral("QFrame[deviceCard=\"true\"] { background: %1; border: 1px solid %2; "
                                    "border-radius: 12px; }")
                         .arg(css(tc.surface()), css(tc.divider())));
    return c;
}

struct NoticeArgs {
    AppIcon glyph = AppIcon::info;
    Tone tone = Tone::info;
    QString title;
    QString text;
    QString key;
    QWidget* action = nullptr;
};

QWidget* notice(const NoticeArgs& a) {
    const ThemeColor& tc = presentThemeColor();
    QColor bg = tc.tilePinned();
    QColor fg = tc.primary();
    if (a.tone == Tone::warn) {
        bg = tc.warnBg();
        fg = QColor(0xB4, 0x5A, 0x00);
    } else if (a.tone == Tone::danger) {
        bg = tc.dangerBg();
        fg = tc.dangerAction();
    } else {
        bg = tc.fieldFill();
    }
    auto* frame = new QFrame;
    frame->setObjectName(a.key);
    frame->setProperty("deviceNotice", true);
    frame->setStyleSheet(QStringLiteral("QFrame[deviceNotice=\"true\"] { background: %1; border-radius: 10px; }").arg(css(bg)));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    h->addWidget(glyphLabel(a.glyph, fg, 20), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    if (!a.title.isEmpty()) col->addWidget(textLabel(a.title, 10.5, fg, true, true));
    if (!a.text.isEmpty()) col->addWidget(textLabel(a.text, 9.5, a.tone == Tone::info ? tc.soft() : fg, false, true));
    h->addLayout(col, 1);
    if (a.action) h->addWidget(a.action, 0, Qt::AlignVCenter);
    return frame;
}

QWidget* emptyState(AppIcon glyph, const QString& text, const QString& key) {
    const ThemeColor& tc = presentThemeColor();
    auto* w = new QWidget;
    w->setObjectName(key);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 28, 16, 28);
    col->setSpacing(10);
    col->addWidget(glyphLabel(glyph, tc.muted(), 44), 0, Qt::AlignHCenter);
    auto* label = textLabel(text, 10, tc.soft(), false, true);
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    return w;
}

QWidget* busyView() {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(24, 48, 24, 24);
    col->setSpacing(12);
    col->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(72, 4);
    col->addWidget(bar, 0, Qt::AlignHCenter);
    auto* caption = textLabel(zk::tr(QStringLiteral("loading")), 10, presentThemeColor().soft());
    caption->setAlignment(Qt::AlignCenter);
    col->addWidget(caption, 0, Qt::AlignHCenter);
    return w;
}

QWidget* sectionHeading(const QString& text) {
    auto* l = textLabel(text, 10, presentThemeColor().soft(), true);
    l->setContentsMargins(4, 20, 4, 8);
    return l;
}

// One list row: leading glyph, title (and subtitle), trailing control; the
// whole row runs onTap when given.
class DeviceRow : public QWidget {
public:
    DeviceRow(QWidget* leading, QWidget* title, const QString& subtitle, QWidget* trailing, std::function<void()> onTap,
              int subtitleLines = 1)
        : m_onTap(std::move(onTap)) {
        setMinimumHeight(56);
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(16, 8, 12, 8);
        h->setSpacing(16);
        if (leading) h->addWidget(leading, 0, Qt::AlignVCenter);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(title);
        if (!subtitle.isEmpty()) {
            QLabel* sub = nullptr;
            if (subtitleLines <= 1) {
                sub = new ElidedLabel(subtitle);
            } else {
                sub = textLabel(subtitle, 0, {}, false, true);
                sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * subtitleLines + 2);
            }
            sub->setObjectName(QStringLiteral("row_subtitle"));
            QFont f = sub->font();
            f.setPointSizeF(9);
            sub->setFont(f);
            QPalette pal = sub->palette();
            pal.setColor(QPalette::WindowText, presentThemeColor().soft());
            sub->setPalette(pal);
            col->addWidget(sub);
        }
        h->addLayout(col, 1);
        if (trailing) h->addWidget(trailing, 0, Qt::AlignVCenter);
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }

    // The trailing control takes at most this share (percent) of the row's width; 0: no limit.
    void limitTrailing(QWidget* trailing, int percent) {
        m_trailing = trailing;
        m_trailingShare = percent;
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (m_trailing && m_trailingShare > 0) m_trailing->setMaximumWidth(width() * m_trailingShare / 100);
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            auto tap = m_onTap;  // the row may be rebuilt by what the tap starts
            tap();
            return;
        }
        QWidget::mouseReleaseEvent(e);
    }

private:
    std::function<void()> m_onTap;
    QPointer<QWidget> m_trailing;
    int m_trailingShare = 0;
};

// Rows with an indented divider between each two neighbours.
void addDivided(QVBoxLayout* col, const QList<QWidget*>& rows) {
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) col->addWidget(divider(56));
        col->addWidget(rows[i]);
    }
}

QToolButton* iconButton(AppIcon glyph, const QColor& color, const QString& tooltip, const QString& key) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setIcon(AppIcons::icon(glyph, color, 22, DeviceInfoView::kGlyphPen));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; min-width: 36px; min-height: 36px; }"));
    return b;
}

QPushButton* dangerTextButton(const QString& text, const QString& key) {
    auto* b = new QPushButton(text);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("text"));
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; min-width: 0; "
                                    "min-height: 32px; padding: 0 8px; }")
                         .arg(css(presentThemeColor().dangerAction())));
    return b;
}

QString deviceTypeKey(int devicetype) {
    static const char* const keys[] = {"dev_browser", "dev_mobile", "dev_pc", "dev_tablet",
                                       "dev_tv", "dev_wearable", "dev_car", "dev_iot"};
    if (devicetype >= 1 && devicetype <= 8) return QString::fromLatin1(keys[devicetype - 1]);
    return QStringLiteral("dev_unknown");
}

AppIcon deviceTypeIcon(int devicetype) {
    switch (devicetype) {
        case 1: return AppIcon::globe;
        case 2: return AppIcon::smartphone;
        case 3: return AppIcon::computer;
        case 4: return AppIcon::tablet;
        case 5: return AppIcon::television;
        case 6: return AppIcon::watch;
        case 7: return AppIcon::car;
        case 8: return AppIcon::sensor;
        default: return AppIcon::device;
    }
}

// One label/value row of an approval; the value wraps when long.
QWidget* approvalField(const QString& label, const QString& value, const QString& key = {}) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(12);
    h->addWidget(textLabel(label, 10, presentThemeColor().soft()), 0, Qt::AlignTop);
    auto* v = textLabel(value.isEmpty() ? QStringLiteral("-") : value, 10, {}, false, true);
    v->setAlignment(Qt::AlignRight | Qt::AlignTop);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!key.isEmpty()) v->setObjectName(key);
    h->addWidget(v, 1);
    return w;
}

QString amountText(const TxSummary& tx) {
    QString amount = tx.amount;
    try {
        if (tx.decimals >= 0) amount = AmountFormat::trimmed(QStringView(tx.amount), tx.decimals);
    } catch (const std::exception&) {
    }
    return tx.symbol.isEmpty() ? amount + QLatin1Char(' ') + tx.asset : amount + QLatin1Char(' ') + tx.symbol;
}

// The summary of a payment to approve, inline in the approval card.
QWidget* txSummaryInline(const TxSummary& tx) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("tx_summary_card"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    if (!tx.valid()) {
        NoticeArgs a;
        a.glyph = AppIcon::warning;
        a.tone = Tone::danger;
        a.text = zk::tr(QStringLiteral("approval_tx_invalid"));
        a.key = QStringLiteral("tx_summary_invalid");
        col->addWidget(notice(a));
        return w;
    }
    col->addWidget(textLabel(zk::tr(QStringLiteral("approval_tx_title")), 9.5, presentThemeColor().soft(), true));
    auto* amount = textLabel(amountText(tx), 18, {}, true);
    amount->setObjectName(QStringLiteral("tx_summary_amount"));
    col->addWidget(amount);
    const QString payee = !tx.payeeName.isEmpty() ? tx.payeeName : (!tx.payeeNick.isEmpty() ? tx.payeeNick : tx.payee);
    col->addWidget(approvalField(tx.op, payee));
    return w;
}

void styleFilled(QPushButton* b) {
    const ThemeColor& tc = presentThemeColor();
    b->setProperty("variant", QStringLiteral("filled"));
    b->setMinimumHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; }")
                         .arg(css(tc.divider()), css(tc.soft())));
}

void styleReject(QPushButton* b) {
    const QColor danger = presentThemeColor().dangerAction();
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; "
                                    "border-radius: 4px; padding: 0 16px; min-height: 44px; }"
                                    "QPushButton:disabled { color: %2; border-color: %2; }")
                         .arg(css(danger), css(presentThemeColor().divider())));
}

}  // namespace device_info_view_detail

namespace dv = device_info_view_detail;

DeviceInfoView::DeviceInfoView(DeviceInfoController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("device_info_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());

    m_tabBar = new QTabBar;
    m_tabBar->setObjectName(QStringLiteral("device_tab_bar"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    // Full labels; the bar scrolls when they do not all fit.
    m_tabBar->setElideMode(Qt::ElideNone);
    m_tabBar->setDrawBase(false);
    for (const char* key : {"device_tab_approval", "device_tab_active", "device_tab_trusted", "device_tab_history"}) {
        m_tabBar->addTab(zk::tr(QString::fromLatin1(key)));
    }
    m_countBadge = dv::badge(QString(), QStringLiteral("device_tab_approval_count"), dv::Tone::primary);
    m_countBadge->setAlignment(Qt::AlignCenter);
    m_tabBar->setTabButton(0, QTabBar::RightSide, m_countBadge);
    auto* barRow = new QWidget;
    auto* barBox = new QHBoxLayout(barRow);
    barBox->setContentsMargins(8, 0, 8, 0);
    barBox->addWidget(m_tabBar, 1);
    col->addWidget(barRow);
    col->addWidget(dv::divider());

    m_stack = new QStackedWidget;
    for (int i = 0; i < DeviceInfoController::kTabCount; ++i) m_tabs.push_back(buildTabPage(i));
    col->addWidget(m_stack, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, content, this));

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (m_controller && index != m_controller->tabIndex().get()) m_controller->selectTab(index);
    });
    controller->tabIndex().subscribe(this, [this](int index) { onTabIndex(index); });

    controller->approvalItems().changes(this, [this](const auto&) { onApprovalsChanged(); });
    for (Rx<bool>* flag : {&controller->approvalsLoading(), &controller->deviceTrusted()}) {
        flag->changes(this, [this](bool) { rebuildApprovals(); });
    }
    controller->resolvingId().changes(this, [this](const QString&) { rebuildApprovals(); });

    controller->sessionItems().changes(this, [this](const auto&) { rebuildSessions(); });
    controller->sessionsLoading().changes(this, [this](bool) { rebuildSessions(); });
    controller->recordItems().changes(this, [this](const auto&) { rebuildRecords(); });
    controller->recordsLoading().changes(this, [this](bool) { rebuildRecords(); });

    controller->trustedItems().changes(this, [this](const auto&) { rebuildTrusted(); });
    controller->passkeyItems().changes(this, [this](const auto&) { rebuildTrusted(); });
    controller->pendingClaim().changes(this, [this](const auto&) { rebuildTrusted(); });
    for (Rx<bool>* flag : {&controller->trustedLoading(), &controller->claimBusy(), &controller->passkeyAvailable(),
                           &controller->passkeyReady()}) {
        flag->changes(this, [this](bool) { rebuildTrusted(); });
    }
    if (TrustDeviceService* trust = controller->trustService()) {
        trust->state().changes(this, [this](TrustState) { rebuildTrusted(); });
    }

    rebuildApprovals();
    updateCountBadge();
    rebuildSessions();
    rebuildTrusted();
    rebuildRecords();
}

DeviceInfoView::~DeviceInfoView() = default;

DeviceInfoController* DeviceInfoView::controller() const { return m_controller.data(); }

QWidget* DeviceInfoView::buildHeader() {
    const ThemeColor& tc = presentThemeColor();
    SessionGateway* session = tryFind<SessionGateway>();
    const bool signedIn = session && session->isLoggedIn();
    const QString name = signedIn ? session->accountName() : QString();
    const QString sn = signedIn ? session->sn() : QString();
    const QString shown = name.isEmpty() ? zk::tr(QStringLiteral("nick")) : name;

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("settings_header"));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(20, 16, 20, 12);
    h->setSpacing(14);
    auto* avatar = new QLabel;
    QPixmap pm(QSize(48, 48) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tc.avatarBg());
        p.drawEllipse(QRectF(0, 0, 48, 48));
        QFont f = font();
        f.setPointSizeF(16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(tc.primary());
        p.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, shown.left(1).toUpper());
    }
    avatar->setPixmap(pm);
    avatar->setFixedSize(48, 48);
    h->addWidget(avatar);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* nameLabel = dv::textLabel(shown, 13, {}, true);
    nameLabel->setObjectName(QStringLiteral("settings_header_name"));
    col->addWidget(nameLabel);
    auto* snLabel = dv::textLabel(sn, 9.5, tc.soft());
    snLabel->setObjectName(QStringLiteral("settings_header_sn"));
    snLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(snLabel);
    h->addLayout(col, 1);
    return header;
}

DeviceInfoView::TabPage DeviceInfoView::buildTabPage(int index) {
    TabPage tab;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("device_tab_page_%1").arg(index));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    tab.busy = dv::busyView();
    tab.busy->setObjectName(QStringLiteral("device_tab_busy_%1").arg(index));
    tab.busy->hide();
    col->addWidget(tab.busy, 1);
    auto* content = new QWidget;
    tab.box = new QVBoxLayout(content);
    tab.box->setContentsMargins(0, 0, 0, 0);
    tab.box->setSpacing(0);
    tab.body = new AppFormBody({content});
    tab.body->setObjectName(QStringLiteral("device_tab_body_%1").arg(index));
    col->addWidget(tab.body, 1);
    // The busy view shows only when a load takes longer than 200 ms.
    tab.busyDelay = new QTimer(page);
    tab.busyDelay->setSingleShot(true);
    tab.busyDelay->setInterval(200);
    QWidget* busy = tab.busy;
    connect(tab.busyDelay, &QTimer::timeout, busy, [busy] { busy->show(); });
    m_stack->addWidget(page);
    return tab;
}

void DeviceInfoView::setBusy(TabPage& tab, bool busy) {
    tab.body->setVisible(!busy);
    if (!busy) {
        tab.busyDelay->stop();
        tab.busy->hide();
    } else if (!tab.busy->isVisible() && !tab.busyDelay->isActive()) {
        tab.busyDelay->start();
    }
}

void DeviceInfoView::clear(QVBoxLayout* box) {
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the page at once (a control being clicked may be among them), deleted later.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

void DeviceInfoView::onTabIndex(int index) {
    if (index < 0 || index >= m_tabs.size()) return;
    if (m_tabBar->currentIndex() != index) m_tabBar->setCurrentIndex(index);
    m_stack->setCurrentIndex(index);
}

void DeviceInfoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;  // the controller started its timers itself
        return;
    }
    if (m_hidden && m_controller) m_controller->resumeTimers();
    m_hidden = false;
}

void DeviceInfoView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!m_shownOnce || m_hidden) return;
    m_hidden = true;
    if (m_controller) m_controller->pauseTimers();
}

// ---- tab 0

void DeviceInfoView::onApprovalsChanged() {
    updateCountBadge();
    if (!m_controller) return;
    // A countdown step keeps the cards and only updates their expiry rows.
    QStringList shape;
    for (const auto& a : m_controller->approvalItems().get()) shape << a.id;
    if (shape.join(QLatin1Char('\n')) == m_approvalShape) {
        updateExpiries();
        return;
    }
    rebuildApprovals();
}

void DeviceInfoView::updateCountBadge() {
    if (!m_controller) return;
    const int n = static_cast<int>(m_controller->approvalItems().get().size());
    m_countBadge->setText(QString::number(n));
    m_countBadge->setVisible(n > 0);
    m_tabBar->setTabButton(0, QTabBar::RightSide, nullptr);
    m_tabBar->setTabButton(0, QTabBar::RightSide, m_countBadge);
    m_countBadge->setVisible(n > 0);
}

void DeviceInfoView::updateExpiries() {
    if (!m_controller) return;
    for (const auto& a : m_controller->approvalItems().get()) {
        QLabel* l = m_expiries.value(a.id);
        if (!l) continue;
        l->setText(QStringLiteral("%1s").arg(a.expirein));
        if (QWidget* row = l->parentWidget()) row->setVisible(a.expirein > 0);
    }
}

void DeviceInfoView::rebuildApprovals() {
    if (!m_controller) return;
    TabPage& tab = m_tabs[0];
    const auto& items = m_controller->approvalItems().get();
    QStringList shape;
    for (const auto& a : items) shape << a.id;
    m_approvalShape = shape.join(QLatin1Char('\n'));
    m_expiries.clear();
    clear(tab.box);
    setBusy(tab, m_controller->approvalsLoading().get() && items.isEmpty());
    if (items.isEmpty()) {
        tab.box->addWidget(dv::emptyState(AppIcon::devices, zk::tr(QStringLiteral("device_no_approval")),
                                          QStringLiteral("device_no_approval")));
        return;
    }
    if (!m_controller->deviceTrusted().get()) {
        dv::NoticeArgs a;
        a.text = zk::tr(QStringLiteral("approval_need_trusted"));
        a.key = QStringLiteral("device_approval_need_trusted");
        tab.box->addWidget(dv::notice(a));
        tab.box->addWidget(dv::gap(16));
    }
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) tab.box->addWidget(dv::gap(16));
        tab.box->addWidget(approvalCard(i));
    }
}

QWidget* DeviceInfoView::approvalCard(int index) {
    const ThemeColor& tc = presentThemeColor();
    const PendingApproval a = m_controller->approvalItems().get().at(index);
    auto* c = dv::card(approvalCardKey(a.id), QMargins(16, 16, 16, 16));
    QVBoxLayout* col = c->column();
    col->setSpacing(8);

    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(dv::glyphLabel(AppIcon::verifiedUser, tc.primary(), 24), 0, Qt::AlignTop);
    auto* title = dv::textLabel(a.actionLabel(), 12, {}, true, true);
    title->setObjectName(QStringLiteral("approval_title"));
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 4);
    h->addWidget(title, 1);
    col->addWidget(head);

    if (a.tx) {
        col->addWidget(dv::txSummaryInline(*a.tx));
        col->addWidget(dv::divider(0, 24));
    }
    if (!a.device.isEmpty()) col->addWidget(dv::approvalField(zk::tr(QStringLiteral("approval_field_device")), a.device));
    if (!a.ip.isEmpty()) col->addWidget(dv::approvalField(zk::tr(QStringLiteral("approval_field_ip")), a.ip));
    if (!a.location.isEmpty()) {
        col->addWidget(dv::approvalField(zk::tr(QStringLiteral("approval_field_location")), a.location));
    }
    if (a.expirein > 0) {
        const QString key = QStringLiteral("approval_expire_") + a.id;
        QWidget* row = dv::approvalField(zk::tr(QStringLiteral("approval_expire_in")), QStringLiteral("%1s").arg(a.expirein), key);
        m_expiries.insert(a.id, row->findChild<QLabel*>(key));
        col->addWidget(row);
    }
    col->addWidget(dv::mutedText(zk::tr(QStringLiteral("approval_page_footer"))));
    col->addWidget(dv::gap(4));

    const bool idle = m_controller->resolvingId().get().isEmpty();
    auto* approve = new QPushButton(zk::tr(QStringLiteral("approval_approve")));
    approve->setObjectName(QStringLiteral("device_approve_") + a.id);
    dv::styleFilled(approve);
    approve->setEnabled(m_controller->deviceTrusted().get() && idle && !TxSummary::blocks(a.tx));
    auto* reject = new QPushButton(zk::tr(QStringLiteral("approval_reject")));
    reject->setObjectName(QStringLiteral("device_reject_") + a.id);
    dv::styleReject(reject);
    reject->setEnabled(idle);
    col->addWidget(approve);
    col->addWidget(dv::gap(4));
    col->addWidget(reject);

    QPointer<DeviceInfoController> ctl = m_controller;
    connect(approve, &QPushButton::clicked, c, [ctl, a] {
        if (ctl) ctl->launch(ctl->approve(a));
    });
    connect(reject, &QPushButton::clicked, c, [ctl, a] {
        if (ctl) ctl->launch(ctl->reject(a));
    });
    return c;
}

// ---- tab 1

void DeviceInfoView::rebuildSessions() {
    if (!m_controller) return;
    TabPage& tab = m_tabs[1];
    const auto& items = m_controller->sessionItems().get();
    clear(tab.box);
    setBusy(tab, m_controller->sessionsLoading().get() && items.isEmpty());
    if (items.isEmpty()) {
        tab.box->addWidget(dv::emptyState(AppIcon::devices, zk::tr(QStringLiteral("device_no_active")),
                                          QStringLiteral("device_no_active")));
        return;
    }
    const ThemeColor& tc = presentThemeColor();
    QPointer<DeviceInfoController> ctl = m_controller;
    auto* c = dv::card(QStringLiteral("device_session_card"));
    QList<QWidget*> rows;
    for (const DeviceSession& s : items) {
        QWidget* title = dv::nameWithBadge(zk::tr(dv::deviceTypeKey(s.devicetype)),
                                           s.iscurrent ? zk::tr(QStringLiteral("device_current")) : QString(),
                                           QStringLiteral("device_current_badge"));
        QWidget* trailing = s.iscurrent ? nullptr : dv::glyphLabel(AppIcon::logout, tc.dangerAction(), 22);
        std::function<void()> tap;
        if (!s.iscurrent) {
            tap = [ctl, s] {
                if (ctl) ctl->launch(ctl->onLogoutDevice(s));
            };
        }
        auto* row = new dv::DeviceRow(dv::glyphLabel(dv::deviceTypeIcon(s.devicetype), tc.soft()), title,
                                      QString(), trailing, tap);
        row->setObjectName(QStringLiteral("device_session_%1").arg(s.devicetype));
        rows << row;
    }
    dv::addDivided(c->column(), rows);
    tab.box->addWidget(c);
    auto* tip = dv::mutedText(zk::tr(QStringLiteral("device_active_tip")));
    tip->setContentsMargins(4, 10, 4, 0);
    tab.box->addWidget(tip);
}

// ---- tab 3

void DeviceInfoView::rebuildRecords() {
    if (!m_controller) return;
    TabPage& tab = m_tabs[3];
    const auto& items = m_controller->recordItems().get();
    clear(tab.box);
    setBusy(tab, m_controller->recordsLoading().get() && items.isEmpty());
    if (items.isEmpty()) {
        tab.box->addWidget(dv::emptyState(AppIcon::history, zk::tr(QStringLiteral("device_no_record")),
                                          QStringLiteral("device_no_record")));
        return;
    }
    const ThemeColor& tc = presentThemeColor();
    QPointer<DeviceInfoController> ctl = m_controller;
    auto* c = dv::card(QStringLiteral("device_record_card"));
    QList<QWidget*> rows;
    for (const DeviceRecord& r : items) {
        QWidget* title = dv::nameWithBadge(zk::tr(dv::deviceTypeKey(r.devicetype)),
                                           r.isprimary ? zk::tr(QStringLiteral("device_primary")) : QString(),
                                           QStringLiteral("device_primary_badge"), dv::Tone::neutral);
        QWidget* trailing = r.isprimary ? nullptr : dv::glyphLabel(AppIcon::trash, tc.dangerAction(), 22);
        std::function<void()> tap;
        if (!r.isprimary) {
            tap = [ctl, r] {
                if (ctl) ctl->launch(ctl->onRemove(r));
            };
        }
        auto* row = new dv::DeviceRow(dv::glyphLabel(dv::deviceTypeIcon(r.devicetype), tc.soft()), title,
                                      QString(), trailing, tap);
        row->setObjectName(QStringLiteral("device_record_") + r.deviceid);
        rows << row;
    }
    dv::addDivided(c->column(), rows);
    tab.box->addWidget(c);
    auto* tip = dv::mutedText(zk::tr(QStringLiteral("device_history_tip")));
    tip->setContentsMargins(4, 10, 4, 0);
    tab.box->addWidget(tip);
}

// ---- tab 2

void DeviceInfoView::rebuildTrusted() {
    if (!m_controller) return;
    TabPage& tab = m_tabs[2];
    const auto& items = m_controller->trustedItems().get();
    clear(tab.box);
    setBusy(tab, m_controller->trustedLoading().get() && items.isEmpty());
    const ThemeColor& tc = presentThemeColor();

    dv::NoticeArgs hint;
    hint.text = zk::tr(QStringLiteral("device_trusted_hint"));
    hint.key = QStringLiteral("device_trusted_hint");
    tab.box->addWidget(dv::notice(hint));
    tab.box->addWidget(dv::sectionHeading(zk::tr(QStringLiteral("device_tab_trusted"))));

    if (items.isEmpty()) {
        auto* c = dv::card(QStringLiteral("device_trusted_card"));
        c->addChild(dv::emptyState(AppIcon::shield, zk::tr(QStringLiteral("device_no_trusted")),
                                   QStringLiteral("device_no_trusted")));
        tab.box->addWidget(c);
    } else {
        QPointer<DeviceInfoController> ctl = m_controller;
        auto* c = dv::card(QStringLiteral("device_trusted_card"));
        QList<QWidget*> rows;
        const bool canUntrust = items.size() >= 2;  // the last trusted device stays
        for (const TrustedDevice& d : items) {
            QWidget* leading = d.current ? dv::glyphLabel(AppIcon::verifiedUserFilled, tc.primary())
                                         : dv::glyphLabel(AppIcon::shield, tc.soft());
            QWidget* title = dv::nameWithBadge(d.display(), d.current ? zk::tr(QStringLiteral("device_current")) : QString(),
                                               QStringLiteral("device_current_badge"));
            QWidget* trailing = nullptr;
            if (canUntrust) {
                auto* untrust = dv::dangerTextButton(zk::tr(QStringLiteral("device_untrust")),
                                                     QStringLiteral("device_untrust_") + d.deviceid);
                connect(untrust, &QPushButton::clicked, c, [ctl, d] {
                    if (ctl) ctl->launch(ctl->revokeTrusted(d));
                });
                trailing = untrust;
            }
            auto* row = new dv::DeviceRow(leading, title, d.lastseen, trailing, {});
            row->setObjectName(QStringLiteral("device_trusted_") + d.deviceid);
            if (trailing) row->limitTrailing(trailing, 35);
            rows << row;
        }
        dv::addDivided(c->column(), rows);
        tab.box->addWidget(c);
    }
    if (QWidget* claim = claimSection()) {
        tab.box->addWidget(dv::gap(16));
        tab.box->addWidget(claim);
    }
    if (QWidget* passkeys = passkeySection()) tab.box->addWidget(passkeys);
}

QWidget* DeviceInfoView::claimSection() {
    const ThemeColor& tc = presentThemeColor();
    QPointer<DeviceInfoController> ctl = m_controller;
    const bool busy = m_controller->claimBusy().get();
    const auto& claim = m_controller->pendingClaim().get();
    if (claim) {
        auto* cancel = new QPushButton(busy ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("trust_claim_cancel")));
        cancel->setObjectName(QStringLiteral("device_claim_cancel"));
        cancel->setProperty("variant", QStringLiteral("text"));
        cancel->setEnabled(!busy);
        cancel->setStyleSheet(QStringLiteral("QPushButton { color: #B45A00; min-width: 0; min-height: 32px; }"));
        connect(cancel, &QPushButton::clicked, cancel, [ctl] {
            if (ctl) ctl->launch(ctl->cancelClaim());
        });
        dv::NoticeArgs a;
        a.glyph = AppIcon::hourglass;
        a.tone = dv::Tone::warn;
        a.title = zk::tr(QStringLiteral("trust_claim_pending_title"));
        a.text = zk::tr(QStringLiteral("trust_claim_pending_body"), {{QStringLiteral("ip"), claim->ip}, {QStringLiteral("t"), claim->t}});
        a.key = QStringLiteral("device_claim_pending");
        a.action = cancel;
        return dv::notice(a);
    }
    TrustDeviceService* trust = m_controller->trustService();
    const TrustState state = trust ? trust->state().get() : TrustState::unknown;
    if (state != TrustState::needFallback && state != TrustState::pending) return nullptr;
    auto* c = dv::card(QStringLiteral("device_claim_card"), QMargins(16, 16, 16, 16));
    c->addChild(dv::mutedText(zk::tr(QStringLiteral("trust_claim_hint"))));
    c->addChild(dv::gap(12));
    auto* button = new QPushButton(AppIcons::icon(AppIcon::shield, tc.primary(), 18, DeviceInfoView::kGlyphPen),
                                   zk::tr(QStringLiteral("trust_claim")));
    button->setObjectName(QStringLiteral("device_claim_button"));
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setIconSize(QSize(18, 18));
    button->setMinimumHeight(44);
    button->setEnabled(!busy);
    connect(button, &QPushButton::clicked, c, [ctl] {
        if (ctl) ctl->launch(ctl->claimTrust());
    });
    c->addChild(button);
    return c;
}

QWidget* DeviceInfoView::passkeySection() {
    if (!m_controller->passkeyAvailable().get()) return nullptr;
    const ThemeColor& tc = presentThemeColor();
    QPointer<DeviceInfoController> ctl = m_controller;
    const bool ready = m_controller->passkeyReady().get();
    const auto& keys = m_controller->passkeyItems().get();

    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("device_passkey_section"));
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(dv::sectionHeading(zk::tr(QStringLiteral("passkey_title"))));
    if (!ready) {
        dv::NoticeArgs a;
        a.glyph = AppIcon::warning;
        a.tone = dv::Tone::warn;
        a.text = zk::tr(QStringLiteral("passkey_unsupported"));
        a.key = QStringLiteral("device_passkey_unsupported");
        col->addWidget(dv::notice(a));
        col->addWidget(dv::gap(8));
    }
    auto* c = dv::card(QStringLiteral("device_passkey_card"), QMargins(0, 12, 0, 4));
    auto* hint = dv::mutedText(zk::tr(QStringLiteral("passkey_hint")));
    hint->setContentsMargins(16, 0, 16, 8);
    c->addChild(hint);
    if (keys.isEmpty() && ready) {
        c->addChild(dv::emptyState(AppIcon::key, zk::tr(QStringLiteral("passkey_none")), QStringLiteral("passkey_none")));
    }
    QList<QWidget*> rows;
    for (const PasskeyInfo& p : keys) {
        QString subtitle = zk::tr(p.synced ? QStringLiteral("passkey_synced") : QStringLiteral("passkey_device_bound"));
        if (!p.t.isEmpty()) {
            subtitle += QStringLiteral(" · ") + zk::tr(QStringLiteral("passkey_last_used"), {{QStringLiteral("t"), p.t}});
        }
        auto* del = dv::iconButton(AppIcon::trash, tc.dangerAction(), zk::tr(QStringLiteral("passkey_delete")),
                                   QStringLiteral("device_passkey_delete_") + p.id);
        connect(del, &QToolButton::clicked, c, [ctl, p] {
            if (ctl) ctl->launch(ctl->removePasskey(p));
        });
        auto* title = new ElidedLabel(p.n.isEmpty() ? p.id : p.n);
        QFont f = title->font();
        f.setPointSizeF(11);
        title->setFont(f);
        auto* row = new dv::DeviceRow(dv::glyphLabel(AppIcon::key, tc.soft()), title, subtitle, del, {}, 2);
        row->setObjectName(QStringLiteral("device_passkey_") + p.id);
        rows << row;
    }
    if (ready) {
        auto* label = dv::textLabel(zk::tr(QStringLiteral("passkey_add_row")), 11, tc.primary(), true);
        auto* row = new dv::DeviceRow(dv::glyphLabel(AppIcon::plus, tc.primary()), label, QString(),
                                      dv::glyphLabel(AppIcon::chevronRight, tc.muted(), 20), [ctl] {
                                          if (ctl) ctl->launch(ctl->addPasskey());
                                      });
        row->setObjectName(QStringLiteral("device_passkey_add"));
        rows << row;
    }
    if (!rows.isEmpty()) {
        c->addChild(dv::divider());
        dv::addDivided(c->column(), rows);
    }
    col->addWidget(c);
    return section;
}

}  // namespace zk
