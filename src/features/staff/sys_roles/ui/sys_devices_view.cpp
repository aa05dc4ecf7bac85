/*
 * Builds the staff devices page, with one tab for devices and one for requests, and the detail
 * page of a single device. On the devices page a change of the controller's revision runs
 * rebuild(), which shows a loading or failed state while there is no data and otherwise refills a
 * tab strip and a list inside holders that are made once and kept. Taps go back to the controller,
 * which opens the device or the request. The first read is started by the first show event, not by
 * the constructor. The detail page is laid out once from the controller's device, and after that
 * its revision only switches the remove button on or off.
 */
#include "features/staff/sys_roles/ui/sys_devices_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/sys_role.h"
#include "models/staff/admin/sys_state_labels.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_key_fingerprint.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace sys_devices_view_detail {

// Plain text format keeps a name or account that contains markup from being rendered as rich text.
// With more than one line the label wraps and its height is capped: lines = 3 at a line spacing of
// 15 gives 3 * 15 + 4 = 49 pixels, and longer text is cut off there.
QLabel* muted(const QString& text, QWidget* parent, int lines = 1) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setStyleSheet(QStringLiteral("color:gray;font-size:12px"));
    l->setWordWrap(lines > 1);
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

AppNotice* notice(const QString& message, const QString& key, AppIcon icon, bool warn, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = icon;
    args.message = message;
    args.warn = warn;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// The key does two jobs: it is translated for the visible text and used unchanged as the object
// name.
QWidget* empty(AppIcon icon, const QString& key, QWidget* parent) {
    auto* e = new AppEmptyState(icon, zk::tr(key), parent);
    e->setObjectName(key);
    return e;
}

// The kind badge comes first and is there for every device. Expired and current are tested
// separately, so one device can carry both.
QList<QWidget*> deviceBadges(const SysDevice& d, QWidget* parent) {
    QList<QWidget*> out{kindBadge(d.kind, parent)};
    if (d.expired) out << new AppBadge(zk::tr(QStringLiteral("sys_dev_expired")), BadgeTone::critical, std::nullopt, parent);
    if (d.current) out << new AppBadge(zk::tr(QStringLiteral("sys_dev_current")), BadgeTone::success, std::nullopt, parent);
    return out;
}

QString usedText(const std::optional<QDateTime>& time) {
    return time ? fmtTime(time) : zk::tr(QStringLiteral("sys_dev_never_used"));
}

QLabel* chevron(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("sys_dev_chevron"));
    l->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, QColor(Qt::gray), 16));
    return l;
}

// The row's object name joins account and device id, so account "7" with device "a1" gives
// "sys_dev_row_7_a1" and the same device id under two accounts still gives two names. The title's
// name carries the device id alone.
QWidget* deviceTile(const SysDevice& d, std::function<void()> onTap, QWidget* parent) {
    namespace x = sys_devices_view_detail;
    auto* tile = new TapTarget(parent);
    tile->setObjectName(QStringLiteral("sys_dev_row_") + d.sn + QLatin1Char('_') + d.deviceId);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 10, 12, 10);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    col->addWidget(sysTitleRow(QStringLiteral("sys_dev_title_") + d.deviceId, d.shownName(), x::deviceBadges(d, tile), tile));
    col->addWidget(x::muted(zk::tr(QStringLiteral("sys_dev_account")) + QLatin1Char(' ') + d.sn + QStringLiteral(" · ") +
                                // "Never used" alone, not after "Last used".
                                (d.lastUsed ? zk::tr(QStringLiteral("sys_dev_last_used")) + QLatin1Char(' ') + x::usedText(d.lastUsed)
                                            : x::usedText(d.lastUsed)),
                            tile));
    row->addLayout(col, 1);
    row->addWidget(x::chevron(tile));
    tile->setOnTap(std::move(onTap));
    return tile;
}

// A request row is always drawn, but whether it reacts to a tap depends on deviceReqOpens(). The
// object names in the row share keySuffix(), which ties the title and the self note to their row.
QWidget* reqTile(const SysDeviceReq& r, const QString& authSn, std::function<void()> onTap, QWidget* parent) {
    namespace x = sys_devices_view_detail;
    const QString suffix = r.keySuffix();
    auto* tile = new TapTarget(parent);
    tile->setObjectName(QStringLiteral("sys_dev_req_") + suffix);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 10, 12, 10);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    QList<QWidget*> badges{kindBadge(r.kind, tile)};
    if (r.expired) badges << new AppBadge(zk::tr(QStringLiteral("sys_dev_req_expired")), BadgeTone::neutral, std::nullopt, tile);
    if (r.renew) badges << new AppBadge(zk::tr(QStringLiteral("sys_dev_renew")), BadgeTone::warn, std::nullopt, tile);
    col->addWidget(sysTitleRow(QStringLiteral("sys_dev_req_title_") + suffix, r.shownName(), badges, tile));
    col->addWidget(x::muted(zk::tr(QStringLiteral("sys_dev_account")) + QLatin1Char(' ') + r.sn + QStringLiteral(" · ") +
                                fmtTime(r.createTime),
                            tile));
    // The signed-in account's own request gets a line of explanation, allowed to wrap over up to
    // three lines.
    if (deviceReqIsSelf(r, authSn)) {
        auto* self = x::muted(zk::tr(QStringLiteral("sys_dev_req_self")), tile, 3);
        self->setObjectName(QStringLiteral("sys_dev_req_self_") + suffix);
        col->addWidget(self);
    }
    row->addLayout(col, 1);
    // The arrow and the tap action are set under the same condition, so a row that shows an arrow
    // also opens. Otherwise onTap is dropped and the row stays inert.
    if (deviceReqOpens(r, authSn)) {
        row->addWidget(x::chevron(tile));
        tile->setOnTap(std::move(onTap));
    }
    return tile;
}

// Dividers go between tiles, not before the first or after the last: three tiles become five rows.
QWidget* card(const QList<QWidget*>& tiles, const QString& key, QWidget* parent) {
    QList<QWidget*> rows;
    for (int i = 0; i < tiles.size(); ++i) {
        if (i > 0) rows << new AppDivider(1, 16, 16);
        rows << tiles[i];
    }
    auto* c = new AppFormCard(rows, QMargins(0, 4, 0, 4), parent);
    c->setObjectName(key);
    return c;
}

}  // namespace sys_devices_view_detail

// The look decides the tone and one of two icons, globe or smartphone, while the text comes from
// adminKindLabel(). It stands outside the detail namespace because the header declares it for
// other callers too.
AppBadge* kindBadge(qint64 kind, QWidget* parent) {
    const KindBadgeLook look = kindBadgeLook(kind);
    return new AppBadge(adminKindLabel(kind), look.tone, look.globe ? AppIcon::globe : AppIcon::smartphone, parent);
}

SysDevicesView::SysDevicesView(SysDevicesController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("sys_devices_view"));
    m_title.set(zk::tr(QStringLiteral("sys_dev_title")));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar receives a pointer, which is why the title is a member of the view and not a local
    // of this constructor.
    bar.title = &m_title;
    col->addWidget(new AppbarWidget(std::move(bar)));
    // The changing part gets a holder of its own, so rebuild() can empty m_body without touching
    // the app bar above it.
    auto* host = new QWidget(page);
    m_body = new QVBoxLayout(host);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    col->addWidget(host, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
    // The revision's value is ignored; it only signals that something changed, and rebuild() reads
    // the current state from the controller.
    controller.revision().changes(this, [this](const quint64&) { rebuild(); });
    // Has to come after m_body is set, because rebuild() uses it at once. With no data and no
    // failure yet, this draws the loading state.
    rebuild();
}

// Qt sends a show event each time the view appears again, so the flag limits the automatic read to
// the first one. It is set before reload() so that a show event arriving during that call cannot
// start a second read.
void SysDevicesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    m_controller.reload();
}

// Works in three stages: the state body while there is no data, the lasting holders once data is
// there, and then the tab strip and the list of the chosen tab, which are refilled on each call.
void SysDevicesView::rebuild() {
    namespace x = sys_devices_view_detail;
    QWidget* host = m_body->parentWidget();
    SysDevicesController* c = &m_controller;
    const std::optional<SysDevicesData>& data = c->data();
    // Data must not become empty again once the lists exist: this branch clears m_body, while
    // m_tabs, m_scroll and m_list point at things inside it and are not reset here.
    if (!data) {
        clearLayoutLater(m_body);
        StaffLoadStateArgs state;
        // Having no data and no failure counts as loading, which also covers the time before the
        // first reload.
        state.loading = !c->failed();
        state.key = QStringLiteral("sys_dev");
        state.result = c->failure();
        state.errorText = zk::tr(QStringLiteral("sys_load_failed"));
        state.retry = [c] { c->reload(); };
        // While loading, one part of stretch above and two below put the indicator about a third
        // of the way down the free space. A failure starts at the top and leaves the free space
        // below it.
        if (state.loading) m_body->addStretch(1);
        m_body->addWidget(staffLoadStateBody(state, host), 0, state.loading ? Qt::AlignCenter : Qt::Alignment());
        m_body->addStretch(state.loading ? 2 : 1);
        return;
    }
    if (!m_scroll) {
        // Made once the lists are there (they stay through later reads): a reload
        // fills the same list, so the pull's band and its busy state stay with it.
        clearLayoutLater(m_body);
        m_tabs = new QWidget(host);
        (new QVBoxLayout(m_tabs))->setContentsMargins(0, 0, 0, 0);
        m_body->addWidget(m_tabs);
        auto* content = new QWidget;
        m_list = new QVBoxLayout(content);
        m_list->setContentsMargins(16, 12, 16, 32);
        m_list->setSpacing(8);
        m_scroll = new AppFormBody({content}, QMargins(0, 0, 0, 0), host);
        m_scroll->setObjectName(QStringLiteral("sys_dev_body"));
        m_body->addWidget(m_scroll, 1);
        new PullRefresh(m_scroll, [c] { return c->refresh(); });
    }
    const int open = data->openRequests();
    QString requests = zk::tr(QStringLiteral("sys_dev_tab_requests"));
    // The count appears from one upwards: 3 adds " (3)" to the label and 0 leaves it bare. It
    // comes from openRequests(), whereas the requests tab lists everything in data->requests.
    if (open >= 1) requests += QStringLiteral(" (") + QString::number(open) + QLatin1Char(')');
    clearLayoutLater(m_tabs->layout());
    // The strip is made anew on each rebuild because its second label contains the count. It is
    // given the controller's tab, so the selection carries over.
    auto* tabs = new AppTabStrip({zk::tr(QStringLiteral("sys_dev_tab_devices")), requests}, c->tab(),
                                 [c](int i) { c->setTab(i); }, true, {}, {}, m_tabs);
    tabs->setObjectName(QStringLiteral("sys_dev_tabs"));
    m_tabs->layout()->addWidget(tabs);

    // A reload keeps the place; another tab opens at its top.
    const int at = c->tab() == m_shownTab ? m_scroll->verticalScrollBar()->value() : 0;
    m_shownTab = c->tab();
    clearLayoutLater(m_list);
    QWidget* content = m_list->parentWidget();
    QVBoxLayout* list = m_list;
    const QString authSn = c->authSn();
    // Tab 0 is the devices list; any other index shows the requests.
    if (c->tab() == 0) {
        const auto days = [](qint64 n) { return zk::trCount(QStringLiteral("sys_dev_days"), n); };
        // The idle and maximum days come with the loaded data, so the notice follows what was read
        // instead of limits fixed in this view.
        list->addWidget(x::notice(zk::tr(QStringLiteral("sys_dev_limits"),
                                         {{QStringLiteral("wi"), days(data->webIdleDays)},
                                          {QStringLiteral("wm"), days(data->webMaxDays)},
                                          {QStringLiteral("ni"), days(data->nativeIdleDays)}}),
                                  QStringLiteral("sys_dev_limits"), AppIcon::info, false, content));
        if (data->devices.isEmpty()) {
            list->addWidget(x::empty(AppIcon::devices, QStringLiteral("sys_dev_empty"), content));
        } else {
            list->addWidget(new AppFormSection(
                zk::tr(QStringLiteral("sys_dev_all"), {{QStringLiteral("n"), QString::number(data->devices.size())}}), true,
                false, content));
            QList<QWidget*> tiles;
            // The tap handler copies the device, so it does not depend on the list it came from,
            // which a later read may replace. The controller is captured as a plain pointer and
            // must outlive the tiles.
            for (const SysDevice& d : data->devices) tiles << x::deviceTile(d, [c, d] { c->launch(c->openDevice(d)); }, content);
            list->addWidget(x::card(tiles, QStringLiteral("sys_dev_card"), content));
        }
    } else {
        // The note stands above the list and is shown even when there are no requests.
        list->addWidget(x::notice(zk::tr(QStringLiteral("sys_dev_flow_note")), QStringLiteral("sys_dev_flow_note"),
                                  AppIcon::shield, false, content));
        if (data->requests.isEmpty()) {
            list->addWidget(x::empty(AppIcon::check, QStringLiteral("sys_dev_req_empty"), content));
        } else {
            list->addWidget(new AppFormSection(zk::tr(QStringLiteral("sys_dev_tab_requests")), true, false, content));
            QList<QWidget*> tiles;
            for (const SysDeviceReq& r : data->requests)
                tiles << x::reqTile(r, authSn, [c, r] { c->launch(c->openRequest(r)); }, content);
            list->addWidget(x::card(tiles, QStringLiteral("sys_dev_req_card"), content));
        }
    }
    list->addStretch(1);
    // The order from here on matters. A scroll bar clamps its value to its current range, so
    // restoring 400 while the maximum is still 0 would land at 0. The new rows are therefore laid
    // out and the content resized before the position is set.
    showLaidOutNow(m_tabs->layout());
    showLaidOutNow(list);
    m_scroll->widget()->adjustSize();
    m_scroll->verticalScrollBar()->setValue(at);
}

SysDeviceDetailView::SysDeviceDetailView(SysDeviceDetailController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    namespace x = sys_devices_view_detail;
    setObjectName(QStringLiteral("sys_device_detail_view"));
    m_title.set(zk::tr(QStringLiteral("sys_dev_detail")));
    // The page's contents are taken from this device once. refresh() does not read it again, so a
    // later change to the device would not show in the rows.
    const SysDevice& d = controller.device();
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_title;
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 12, 16, 32);
    body->setSpacing(8);
    auto* headerBox = new QWidget(content);
    auto* headerRow = new QVBoxLayout(headerBox);
    headerRow->setContentsMargins(16, 14, 16, 14);
    headerRow->addWidget(sysTitleRow(QStringLiteral("sys_dev_header_title"), d.shownName(), x::deviceBadges(d, headerBox), headerBox));
    auto* header = new AppFormCard({headerBox}, QMargins(0, 0, 0, 0), content);
    header->setObjectName(QStringLiteral("sys_dev_header"));
    body->addWidget(header);
    // Added only for the device marked current, in the warning style, above the details and the
    // remove button.
    if (d.current)
        body->addWidget(x::notice(zk::tr(QStringLiteral("sys_dev_current_note")), QStringLiteral("sys_dev_current_note"),
                                  AppIcon::warning, true, content));
    body->addWidget(new AppFormSection(zk::tr(QStringLiteral("sys_dev_info")), true, false, content));
    QList<QWidget*> rows;
    // The object name drops the first eight characters of the label, the length of "sys_dev_":
    // "sys_dev_account" becomes "sys_dev_info_account". A label with another prefix would be cut
    // in the wrong place.
    const auto row = [&rows, content](const char* label, const QString& value, bool mono = false) {
        auto* r = new SysInfoRow(zk::tr(QString::fromLatin1(label)), value, mono, content);
        r->setObjectName(QStringLiteral("sys_dev_info_") + QString::fromLatin1(label).mid(8));
        rows << r;
    };
    row("sys_dev_account", d.sn, true);
    row("sys_dev_platform", d.platform);
    row("sys_dev_kind", adminKindLabel(d.kind));
    // Whether the device is persisted is listed for kind 3 alone; other kinds get no such row.
    if (d.kind == 3)
        row("sys_dev_persisted", zk::tr(d.persisted ? QStringLiteral("sys_dev_yes") : QStringLiteral("sys_dev_no")));
    row("sys_dev_added", fmtTime(d.createTime));
    // When addVia is 2 the row shows a fixed text for the command line in place of addedBy.
    row("sys_dev_added_by", d.addVia == 2 ? zk::tr(QStringLiteral("sys_dev_via_cli")) : d.addedBy);
    row("sys_dev_first_used", x::usedText(d.firstUsed));
    row("sys_dev_last_used", x::usedText(d.lastUsed));
    // An empty address shows as "-", so the row is never left without a value.
    row("sys_dev_last_ip", d.lastIp.isEmpty() ? QStringLiteral("-") : d.lastIp, true);
    auto* info = new AppFormCard(rows, QMargins(16, 4, 16, 4), content);
    info->setObjectName(QStringLiteral("sys_dev_info_card"));
    body->addWidget(info);
    body->addWidget(new AppFormSection(zk::tr(QStringLiteral("sys_dev_fp")), true, false, content));
    auto* fp = new AppFormCard({new AppKeyFingerprint(d.fp, content)}, QMargins(16, 12, 16, 12), content);
    fp->setObjectName(QStringLiteral("sys_dev_fp_card"));
    body->addWidget(fp);
    auto* remove = new QPushButton(zk::tr(QStringLiteral("sys_dev_remove")), content);
    remove->setObjectName(QStringLiteral("sys_dev_remove"));
    remove->setMinimumHeight(44);
    // The style sheet replaces the native look, so the disabled state needs its own colour to be
    // visible.
    remove->setStyleSheet(QStringLiteral("QPushButton{background:#780000;color:white;border:none;border-radius:8px;font-weight:600}"
                                         "QPushButton:disabled{background:#b08080}"));
    SysDeviceDetailController* c = &controller;
    // The click only asks the controller. The button's state changes later, when a new revision
    // makes refresh() read removing().
    connect(remove, &QPushButton::clicked, this, [c] { c->requestRemove(); });
    m_remove = remove;
    body->addSpacing(8);
    body->addWidget(remove);
    body->addStretch(1);
    col->addWidget(new AppFormBody({content}, QMargins(0, 0, 0, 0)), 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(c, page, this));
    controller.revision().changes(this, [this](const quint64&) { refresh(); });
    // m_remove is assigned above, which refresh() relies on.
    refresh();
}

// The button is off while a removal runs, so a second click cannot ask for another, and it comes
// back once removing() is false.
void SysDeviceDetailView::refresh() { m_remove->setEnabled(!m_controller.removing()); }

}  // namespace zk
