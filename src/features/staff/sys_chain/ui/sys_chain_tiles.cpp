/*
 * Builds the list rows for nodes and tokens out of shared pieces. The node and token functions
 * make a title row with badges first, then hand it to the common tile, which takes it over and
 * adds the subtitle and a trailing spinner or chevron. Nothing here keeps state: a row shows the
 * values passed in when it was built, so a change needs a new row.
 */
#include "features/staff/sys_chain/ui/sys_chain_tiles.h"

#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace sys_chain_tiles_detail {

// Without a default case the compiler can warn when a new tone is not handled; until then such a
// tone comes out neutral.
BadgeTone toneOf(SysChainTone t) {
    switch (t) {
        case SysChainTone::success: return BadgeTone::success;
        case SysChainTone::warn: return BadgeTone::warn;
        case SysChainTone::critical: return BadgeTone::critical;
        case SysChainTone::primary: return BadgeTone::primary;
        case SysChainTone::neutral: break;
    }
    return BadgeTone::neutral;
}

}  // namespace sys_chain_tiles_detail

namespace sctd = sys_chain_tiles_detail;

QLabel* sysChainLabel(const QString& text, QWidget* parent, bool faint, bool mono) {
    auto* l = new QLabel(parent);
    // Names and addresses are data, so any markup in them is shown as typed and not rendered.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    if (mono) l->setFont(monoStyle(12));
    if (faint) {
        l->setStyleSheet(QStringLiteral("font-size:12px;color:gray"));
        // A long address is cut at the card's edge, never widening the page.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    return l;
}

QWidget* sysChainTitleRow(const QString& key, const QString& title, const QList<SysChainBadge>& badges, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* name = sysChainLabel(title, row);
    // An explicit minimum overrides the label's own size hint, so a long title can be squeezed
    // down to 40 pixels before it pushes the badges out. The stretch below gives it all spare
    // width.
    name->setMinimumWidth(40);
    line->addWidget(name, 1);
    for (const SysChainBadge& b : badges) {
        auto* w = new AppBadge(b.text, sctd::toneOf(b.tone), std::nullopt, row);
        w->setObjectName(b.key);
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(w);
    }
    return row;
}

TapTarget* sysChainTile(const QString& key, QWidget* title, const QString& subtitle, bool mono, bool pending,
                        const QString& busyKey, std::function<void()> onTap, QWidget* leading, QWidget* parent) {
    auto* row = new TapTarget(parent);
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(leading ? 24 : 16, 10, 16, 10);
    line->setSpacing(8);
    if (leading) line->addWidget(leading);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    // The title was built under another parent; from here the row owns it and deletes it.
    title->setParent(row);
    col->addWidget(title);
    col->addWidget(sysChainLabel(subtitle, row, true, mono));
    line->addLayout(col, 1);
    // Pending decides only the trailing mark and wins over the chevron. The tap handler is
    // installed either way, so a row that must not respond while its delete runs needs an empty
    // onTap from the caller.
    if (pending) {
        auto* spin = new AppInlineSpinner({}, row);
        spin->setObjectName(busyKey);
        line->addWidget(spin);
    } else if (onTap) {
        line->addWidget(sysChainLabel(QStringLiteral("\u203a"), row, true));
    }
    // Moved only now, since the chevron test above still had to see whether onTap was set.
    row->setOnTap(std::move(onTap));
    return row;
}

AppSwipeDelete* sysChainSwipe(const QString& key, QWidget* child, std::function<void()> onDelete, bool enabled) {
    AppSwipeDeleteArgs args;
    args.child = child;
    args.longPress = enabled;
    // While disabled the handler is dropped, so neither the swipe nor a long press has a delete to
    // run.
    if (enabled) args.onDelete = std::move(onDelete);
    auto* w = new AppSwipeDelete(std::move(args));
    w->setObjectName(key);
    return w;
}

QWidget* sysChainNodeTile(const SysChainSnapshot& s, const SysChainNode& node, std::function<void()> onTap, bool pending,
                          QWidget* parent) {
    // The id ends each object name, which keeps the title, row and spinner of one node apart from
    // those of another: for id 7 the row is sys_chain_node_7 and its title sys_chain_node_title_7.
    QWidget* title = sysChainTitleRow(QStringLiteral("sys_chain_node_title_") + node.nodeid, sysChainNodeTitle(s, node),
                                      sysChainNodeBadges(node), parent);
    return sysChainTile(QStringLiteral("sys_chain_node_") + node.nodeid, title, node.url, true, pending,
                        QStringLiteral("sys_chain_row_busy_node_") + node.nodeid, std::move(onTap), nullptr, parent);
}

QWidget* sysChainTokenTile(const SysChainToken& t, std::function<void()> onTap, bool pending, QWidget* parent) {
    QWidget* title = sysChainTitleRow(QStringLiteral("sys_chain_token_title_") + t.tokenid, sysChainTokenTitle(t),
                                      sysChainTokenBadges(t), parent);
    return sysChainTile(QStringLiteral("sys_chain_token_") + t.tokenid, title, t.contract, true, pending,
                        QStringLiteral("sys_chain_row_busy_token_") + t.tokenid, std::move(onTap), nullptr, parent);
}

}  // namespace zk
