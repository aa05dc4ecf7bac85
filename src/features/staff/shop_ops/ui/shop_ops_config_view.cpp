#include "features/staff/shop_ops/ui/shop_ops_config_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "models/staff/shop_ops/shop_json_canon.h"
#include "page_parts/staff/json_tree/ui/json_tree_editor.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_config_view_detail {

// The read-only tree of one value; the document lives as long as the tree.
class ConfigTree : public QWidget {
public:
    ConfigTree(std::unique_ptr<JNode> doc, const QString& key) : m_doc(std::move(doc)) {
        setObjectName(key);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        m_tree = new JsonTreeEditor(m_doc.get(), true, [] {}, [](std::unique_ptr<JNode>) {}, this);
        // Its rows scroll inside; a card shows a window of them.
        const int rows = int(m_tree->state().visibleRows().size());
        m_tree->setFixedHeight(std::clamp(rows, 2, 9) * JsonTreeRowDelegate::kRowHeight + 56);
        box->addWidget(m_tree);
    }
    ~ConfigTree() override { delete m_tree; }

private:
    std::unique_ptr<JNode> m_doc;
    JsonTreeEditor* m_tree = nullptr;
};

QLabel* mono12(const QString& text, const QString& key, bool wrap) {
    QLabel* l = shopOpsMono(text, 12, wrap ? 0 : 1, key);
    QFont f = l->font();
    f.setWeight(QFont::Normal);
    l->setFont(f);
    l->setProperty("textRole", QStringLiteral("faint"));
    if (wrap) {
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    return l;
}

}  // namespace shop_ops_config_view_detail

ShopOpsConfigView::ShopOpsConfigView(ShopOpsConfigController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopops_config_page"));
    m_c.title().set(zk::tr(QStringLiteral("admin_shopcfg_title")));
    QPointer<ShopOpsConfigController> c = &controller;
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("admin_shopcfg_list"),
                                          [c] { return c ? c->load() : readyTask(); });
    m_list = f.list;
    m_body = f.body;
    m_body->setContentsMargins(0, 6, 0, 24);
    m_c.state().changes(this, [this](const ShopOpsConfigState&) { schedule(); });
    rebuild();
}

void ShopOpsConfigView::schedule() {
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

void ShopOpsConfigView::rebuild() {
    const ShopOpsConfigState& s = m_c.state().get();
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopOpsConfigController* c = &m_c;
    if (s.denied) {
        AppLoadFailStateArgs a;
        a.error = s.error;
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_config");
        a.onRetry = [c] { c->reload(); };
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    if (s.loading && s.segments.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (s.errorText && s.segments.isEmpty()) {
        AppLoadFailStateArgs a;
        a.error = s.error;
        a.message = *s.errorText;
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("admin_shopcfg_error");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    // Each entry a widget of its own, so the next rebuild takes it out whole.
    auto inset = [this, host](QWidget* w, int top) {
        auto* box = new QWidget(host);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(16, top, 16, 0);
        row->addWidget(w);
        m_body->addWidget(box);
    };
    if (s.flowsUnavailable) {
        AppNoticeArgs n;
        n.icon = AppIcon::info;
        n.message = zk::tr(QStringLiteral("admin_shopa2_start_unknown"));
        n.warn = true;
        n.valueKey = QStringLiteral("admin_shopcfg_start_unknown");
        auto* notice = new AppNotice(std::move(n), host);
        notice->setObjectName(QStringLiteral("admin_shopcfg_start_unknown"));
        inset(notice, 8);
    }
    if (s.unknown) {
        AppNoticeArgs n;
        n.icon = AppIcon::error;
        n.message = zk::tr(QStringLiteral("flow_request_unknown"));
        n.warn = true;
        n.actionLabel = zk::tr(QStringLiteral("refresh"));
        n.actionKey = QStringLiteral("admin_shopcfg_unknown_reload");
        n.onAction = [c] { c->reload(); };
        auto* notice = new AppNotice(std::move(n), host);
        notice->setObjectName(QStringLiteral("admin_shopcfg_unknown"));
        inset(notice, 8);
    }
    if (s.errorText) {
        AppLoadFailStateArgs a;
        a.error = s.error;
        a.message = *s.errorText;
        a.compact = true;
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("admin_shopcfg_retry");
        inset(new AppLoadFailState(std::move(a), host), 0);
    } else if (s.segments.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::tune, zk::tr(QStringLiteral("admin_shopcfg_empty")), host);
        empty->setObjectName(QStringLiteral("admin_shopcfg_empty"));
        m_body->addWidget(empty);
    }
    for (const AdminShopConfigSeg& seg : s.segments) inset(card(seg), 0);
    QLabel* foot = shopOpsLine(zk::tr(QStringLiteral("admin_shopcfg_foot")), "faint", 12, 0,
                               QStringLiteral("admin_shopcfg_foot"));
    inset(foot, 12);
    m_body->addStretch(1);
}

QWidget* ShopOpsConfigView::card(const AdminShopConfigSeg& seg) {
    namespace d = shop_ops_config_view_detail;
    const ShopOpsConfigState& s = m_c.state().get();
    const QString& name = seg.name;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    QLabel* label = shopOpsBold(adminShopConfigLabel(name), 14, 1);
    label->setWordWrap(false);
    head->addWidget(label, 1);
    auto* badge = seg.star ? new AppBadge(zk::tr(QStringLiteral("admin_shopcfg_star")), BadgeTone::warn)
                           : new AppBadge(zk::tr(QStringLiteral("admin_shopcfg_partial")), BadgeTone::neutral);
    badge->setObjectName((seg.star ? QStringLiteral("admin_shopcfg_star_") : QStringLiteral("admin_shopcfg_partial_")) + name);
    head->addWidget(badge, 0, Qt::AlignVCenter);
    col->addLayout(head);
    col->addSpacing(2);
    col->addWidget(shopOpsLine(adminShopConfigPathText(seg.path), "faint", 12, 2, QStringLiteral("admin_shopcfg_path_") + name));
    col->addWidget(d::mono12(name, {}, false));
    col->addSpacing(6);

    const bool open = s.expanded.contains(name);
    ShopOpsConfigController* c = &m_c;
    AppActionRowArgs toggle;
    toggle.label = zk::tr(open ? QStringLiteral("admin_shopcfg_hide") : QStringLiteral("admin_shopcfg_show"));
    toggle.icon = AppIcon::dropDown;
    toggle.padding = QMargins(0, 8, 0, 8);
    toggle.onTap = [c, name] { c->toggle(name); };
    auto* toggleRow = new AppActionRow(std::move(toggle));
    toggleRow->setObjectName(QStringLiteral("admin_shopcfg_toggle_") + name);
    col->addWidget(toggleRow);
    if (open) {
        if (std::unique_ptr<JNode> doc = shopJsonParse(seg.seg))
            col->addWidget(new d::ConfigTree(std::move(doc), QStringLiteral("admin_shopcfg_tree_") + name));
        else
            col->addWidget(d::mono12(seg.seg, QStringLiteral("admin_shopcfg_raw_") + name, true));
    }
    col->addSpacing(6);
    if (!seg.remarks.isEmpty()) {
        col->addWidget(shopOpsLine(seg.remarks, "faint", 12, 0, QStringLiteral("admin_shopcfg_remarks_") + name));
    } else {
        col->addWidget(shopOpsLine(zk::tr(QStringLiteral("admin_shopcfg_remarks_fallback")), "faint", 12, 0,
                                   QStringLiteral("admin_shopcfg_remarks_fallback_") + name));
        if (m_c.offersEditor()) {
            AppActionRowArgs sys;
            sys.label = zk::tr(QStringLiteral("admin_shopcfg_open_sys"));
            sys.icon = AppIcon::settings;
            sys.chevron = true;
            sys.padding = QMargins(0, 8, 0, 8);
            sys.onTap = [c, name] { c->requestEditor(name); };
            auto* link = new AppActionRow(std::move(sys));
            link->setObjectName(QStringLiteral("admin_shopcfg_sys_") + name);
            col->addWidget(link);
        }
    }
    if (s.startItem) {
        col->addSpacing(8);
        QPointer<ShopOpsConfigView> self = this;
        col->addWidget(shopOpsButton(QStringLiteral("admin_shopcfg_change_") + name,
                                     zk::tr(QStringLiteral("admin_shopcfg_change")), true, s.busy, !s.unknown,
                                     [c, seg, self] { c->requestChange(seg, self.data()); }));
    }
    return shopOpsCard(QStringLiteral("admin_shopcfg_card_") + name, content);
}

}  // namespace zk
