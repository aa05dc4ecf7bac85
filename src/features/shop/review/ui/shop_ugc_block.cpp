/*
 * Shows a target's reviews with a row of tools under them and replaces that row whenever the area
 * data changes. The review area reports its data to ShopUgcBlock, which keeps it and builds a new
 * ShopUgcTools from it. The tools answer with a changed area, which builds new tools again, or
 * with a reload request, which reaches the review area as a higher counter. ShopUgcToolsHeader
 * works the same way over a list it does not hold, so its reloads go to the host's callback.
 * ShopMReviewView sets one block in a scrolling page and reloads it through a counter of its own.
 */
#include "features/shop/review/ui/shop_ugc_block.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

// Decides once, at construction, between the visitor's rant button, the owner's count and
// settings, and an empty row. Nothing in the row updates later, so a sign-in or a new count shows
// only when the host builds new tools.
ShopUgcTools::ShopUgcTools(Args args, ShopUgcDeps deps, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_deps(std::move(deps)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const UgcFormArea rant = m_args.area.form(QStringLiteral("rant"));
    if (!m_args.area.owner) {
        if (!signedIn() || rant.state != UgcAreaState::open || !m_deps.rantButton) return;
        // The rant answer may arrive after the host has replaced this row; the QPointer is null by
        // then and the answer is dropped.
        QWidget* button = m_deps.rantButton(
            m_args.area,
            [self = QPointer<ShopUgcTools>(this)](const UgcFormArea& next) {
                if (self) self->ranted(next);
            },
            this);
        if (!button) return;
        row->addStretch(1);
        row->addWidget(button);
        return;
    }
    const UgcOwnerView& owner = *m_args.area.owner;
    // The count needs a number and a rant form that is not hidden; the settings need the
    // switchKinds right and at least one switch. With neither, the row stays empty and does not
    // get the owner tools' object name.
    const bool showCount = rant.hasCount && rant.state != UgcAreaState::hidden;
    const bool showSettings = owner.can(UgcOwnerView::switchKinds) && !owner.switches.isEmpty();
    if (!showCount && !showSettings) return;
    setObjectName(QStringLiteral("shop_ugc_owner_tools"));
    if (showCount) {
        auto* count = new QLabel(zk::tr(QStringLiteral("shopv_rant_count"), {{QStringLiteral("n"), QString::number(rant.count)}}), this);
        count->setTextFormat(Qt::PlainText);
        count->setObjectName(QStringLiteral("shop_ugc_rant_count"));
        QFont f = count->font();
        f.setPointSizeF(KitTextScale::points(12));
        count->setFont(f);
        // Disabling the label draws its text in the palette's disabled colour.
        count->setEnabled(false);
        row->addWidget(count, 1);
    } else {
        // Takes the room the count would fill, so the settings button stays at the far end.
        row->addStretch(1);
    }
    if (showSettings) {
        auto* settings = new QPushButton(AppIcons::themed(AppIcon::tune), zk::tr(QStringLiteral("shopv_ugc_settings")), this);
        settings->setObjectName(QStringLiteral("shop_ugc_settings"));
        settings->setFlat(true);
        settings->setIconSize(QSize(18, 18));
        connect(settings, &QPushButton::clicked, this, [this] {
            // The sheet is built at the click and without a parent, so showSheet has to take it
            // over; with no showSheet none is built.
            if (m_deps.showSheet) m_deps.showSheet(switchSheet(m_args, m_deps));
        });
        row->addWidget(settings);
    }
}

// The host's test decides even when it says no; the deps' test is asked only when the host gave
// none. With neither, the user counts as signed out.
bool ShopUgcTools::signedIn() const {
    if (m_args.loggedIn) return m_args.loggedIn();
    return m_deps.loggedIn && m_deps.loggedIn();
}

// Puts the new rant form into a copy of the area and hands that to the host. A mine other than 0
// means the rant now stands, 0 that it was taken back, and the message follows that.
void ShopUgcTools::ranted(const UgcFormArea& rant) {
    if (m_args.onArea) m_args.onArea(m_args.area.withForm(QStringLiteral("rant"), rant));
    SnackbarUtil::say(zk::tr(rant.mine != 0 ? QStringLiteral("shopv_rant_done") : QStringLiteral("shopv_rant_cancelled")),
                      MessageType::success);
}

// Keeps this fixed order instead of the map's alphabetical one, and drops kinds it does not know:
// switches for "qa", "rant" and "review" come out as review, rant, qa.
QStringList ShopUgcTools::switchKinds(const QMap<QString, bool>& switches) {
    QStringList out;
    for (const char* kind : {"review", "rant", "comment", "qa"})
        if (switches.contains(QLatin1String(kind))) out << QLatin1String(kind);
    return out;
}

// A "qa" answer with an area only updates the area. A "review" answer with an area does that and
// then reloads, because the listed reviews depend on it. An answer without an area leaves nothing
// to show, so it reloads whatever the kind.
void ShopUgcTools::switched(const Args& args, const QString& kind, const std::optional<UgcAreaData>& area) {
    if (area && args.onArea) args.onArea(*area);
    if ((!area || kind == QLatin1String("review")) && args.onReload) args.onReload();
}

// Static, and its tiles capture args by value, because the sheet can stay open while an answer
// makes the host replace the tools that opened it. Without an owner view the sheet holds only its
// title.
QWidget* ShopUgcTools::switchSheet(const Args& args, const ShopUgcDeps& deps, QWidget* parent) {
    const QMap<QString, bool> switches = args.area.owner ? args.area.owner->switches : QMap<QString, bool>();
    auto* sheet = new QWidget(parent);
    sheet->setObjectName(QStringLiteral("shop_ugc_switch_sheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 8);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("shopv_ugc_settings"));
    col->addWidget(new AppSheetTitle(std::move(title), sheet));
    for (const QString& kind : switchKinds(switches)) {
        if (!deps.switchTile) break;
        auto onSwitched = [args, kind](std::optional<UgcAreaData> area) { switched(args, kind, area); };
        if (QWidget* tile = deps.switchTile(args.type, args.target, kind, switches.value(kind), onSwitched, sheet))
            col->addWidget(tile);
    }
    return sheet;
}

ShopUgcBlock::ShopUgcBlock(Args args, ShopUgcDeps deps, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_deps(std::move(deps)) {
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    // An unknown type or a missing area factory shrinks the block to nothing. m_area then stays
    // null, which reload() allows for.
    if (!m_deps.typeKnown || !m_deps.typeKnown(m_args.type) || !m_deps.area) {
        setFixedSize(0, 0);
        return;
    }
    setObjectName(QStringLiteral("shop_ugc_%1").arg(m_args.type));
    UgcAreaArgs a;
    a.type = m_args.type;
    a.target = m_args.target;
    a.kind = QStringLiteral("review");
    a.refresh = m_args.refresh;
    a.onArea = [self = QPointer<ShopUgcBlock>(this)](const UgcAreaData& data) {
        if (self) self->onArea(data);
    };
    m_area = m_deps.area(std::move(a), this);
    if (m_area) m_col->addWidget(m_area);
}

void ShopUgcBlock::setRefresh(int refresh) {
    m_args.refresh = refresh;
    reload();
}

// The area gets the sum of the host's counter and the block's own, so a step of either one changes
// the value. After two reloads from the tools (m_bump 2), a host refresh from 0 to 1 sends 3.
void ShopUgcBlock::reload() {
    if (m_area) m_area->setArgs(m_args.type, m_args.target, QStringLiteral("review"), m_args.refresh + m_bump);
}

// Reached both from the review area's report and from a change made in the tools; either way the
// newest data replaces the old and the tools are rebuilt from it.
void ShopUgcBlock::onArea(const UgcAreaData& data) {
    m_data = data;
    placeTools();
}

void ShopUgcBlock::placeTools() {
    // deleteLater, not delete, lets a handler of the old row that is still running finish first.
    if (m_tools) m_tools->deleteLater();
    if (!m_data) return;
    ShopUgcTools::Args t;
    t.type = m_args.type;
    t.target = m_args.target;
    t.area = *m_data;
    t.loggedIn = m_args.loggedIn;
    QPointer<ShopUgcBlock> self(this);
    t.onArea = [self](const UgcAreaData& data) {
        // Queued, so the tools that report the change finish their own handler, such as the
        // message after a rant, before placeTools() replaces them.
        if (self) QMetaObject::invokeMethod(self, [self, data] { if (self) self->onArea(data); }, Qt::QueuedConnection);
    };
    t.onReload = [self] {
        if (!self) return;
        ++self->m_bump;
        self->reload();
    };
    m_tools = new ShopUgcTools(std::move(t), m_deps, this);
    m_col->addWidget(m_tools);
}

ShopUgcToolsHeader::ShopUgcToolsHeader(int type, QString target, ShopUgcDeps deps, std::function<void()> onReload,
                                       QWidget* parent)
    : QWidget(parent),
      m_type(type),
      m_target(std::move(target)),
      m_deps(std::move(deps)),
      m_onReload(std::move(onReload)) {
    setObjectName(QStringLiteral("shop_ugc_tab_tools"));
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
}

// Replaces the tools for each reported area, as ShopUgcBlock::placeTools() does, with the same
// queued hand-over.
void ShopUgcToolsHeader::setArea(const UgcAreaData& area) {
    if (m_tools) m_tools->deleteLater();
    ShopUgcTools::Args t;
    t.type = m_type;
    t.target = m_target;
    t.area = area;
    QPointer<ShopUgcToolsHeader> self(this);
    t.onArea = [self](const UgcAreaData& data) {
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, data] {
                    if (self) self->setArea(data);
                },
                Qt::QueuedConnection);
    };
    t.onReload = [self] {
        // m_onReload is read at the time of the call, so a callback given later through
        // setOnReload also serves tools already built.
        if (self && self->m_onReload) self->m_onReload();
    };
    m_tools = new ShopUgcTools(std::move(t), m_deps, this);
    m_col->addWidget(m_tools);
}

ShopMReviewView::ShopMReviewView(QString merchantid, ShopUgcDeps deps, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shop_mreview"));
    auto* col = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    auto* back = new QPushButton(AppIcons::themed(AppIcon::back), QString(), this);
    back->setObjectName(QStringLiteral("shop_mreview_back"));
    back->setFlat(true);
    // Copied before deps is moved into the block further down; reading deps.back after that move
    // would not be reliable.
    std::function<void()> goBack = deps.back;
    connect(back, &QPushButton::clicked, this, [goBack] {
        if (goBack) goBack();
    });
    bar->addWidget(back);
    auto* title = new QLabel(zk::tr(QStringLiteral("shopv_ugc_manage")), this);
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    bar->addWidget(title, 1);
    auto* reload = new QPushButton(AppIcons::themed(AppIcon::refresh), QString(), this);
    reload->setObjectName(QStringLiteral("shop_mreview_refresh"));
    reload->setFlat(true);
    connect(reload, &QPushButton::clicked, this, &ShopMReviewView::refresh);
    bar->addWidget(reload);
    col->addLayout(bar);
    // The hint and the store's block scroll under the bar; the page keeps the window's height.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shop_mreview_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(zk::tr(QStringLiteral("shopv_ugc_manage_hint")), body);
    hint->setTextFormat(Qt::PlainText);
    hint->setObjectName(QStringLiteral("shop_mreview_hint"));
    hint->setWordWrap(true);
    bodyCol->addWidget(hint);
    auto* card = new QWidget(body);
    card->setObjectName(QStringLiteral("shop_mreview_store"));
    auto* inner = new QVBoxLayout(card);
    // The empty last field gives no sign-in test, so the block's tools fall back to deps.loggedIn.
    m_block = new ShopUgcBlock(ShopUgcBlock::Args{17, std::move(merchantid), 0, 3, {}}, std::move(deps), card);
    inner->addWidget(m_block);
    bodyCol->addWidget(card);
    bodyCol->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
}

// Raises the counter first, so each press sends the block a new value, which its area takes as a
// new request.
void ShopMReviewView::refresh() { m_block->setRefresh(++m_refresh); }

}  // namespace zk
