/*
 * Turns one loaded store record into an ordered list of section headings and cards.
 * shopStoreDetailBlocks walks the record section by section and hands each part to a small builder
 * in the inner namespace, which returns a finished widget. The builders keep no state: what they
 * show comes from the record, the UI language and the optional hooks in ShopStoreDetailParts. The
 * widgets come back without a parent, so the caller has to put them into a layout, which then
 * takes them over. Object names end in the record's own ids where rows repeat, so one row can be
 * found among many.
 */
#include "features/staff/shop_moderation/ui/shop_store_detail_blocks.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/staff/shop_admin/shop_library_records.h"
#include "models/staff/shop_admin/shop_store_records.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "services/shop/kit/ui/shop_console.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_store_detail_blocks_detail {

// Shown in place of a missing value, such as a clone job without a user sn or creation time.
const QString kDash = QStringLiteral("—");

// The line count picks the mode: 0 wraps without a height limit, 1 turns wrapping off, and 2 or
// more wraps under a height cap. The format is fixed to plain text because names and notes come
// from the record; with Qt's automatic format, a name holding tags would be rendered as rich text.
QLabel* text(const QString& s, const QString& style = {}, int lines = 0) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(s);
    l->setWordWrap(lines != 1);
    // The cap uses the font the label has at this point, ahead of the style sheet. With a line
    // spacing of 16 and two lines it is 16 * 2 + 4 = 36 pixels; longer text is clipped, not
    // elided.
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

QLabel* muted(const QString& s, const QString& key = {}) {
    QLabel* l = text(s, QStringLiteral("font-size:12px;color:gray"), 2);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// The gap is the space between rows. Label and value rows pass 0 because they bring their own
// margins, while the pay method and licence blocks have none and pass 12.
AppFormCard* card(const QList<QWidget*>& rows, const QString& key, int gap = 8) {
    auto* c = new AppFormCard(rows, QMargins(16, 12, 16, 12));
    c->column()->setSpacing(gap);
    c->setObjectName(key);
    return c;
}

// Takes a translation key, not finished text. It gives a section without records a line to show,
// so its heading does not stand over nothing.
AppFormCard* emptyCard(const QString& key, const QString& textKey) {
    return card({muted(zk::tr(textKey))}, key);
}

// Without a picture hook a blank of the same 52 by 52 size is returned, so the picture line keeps
// its height.
QWidget* picture(const ShopStoreDetail& d, const QString& name, const std::optional<ShopMedia>& media,
                 const ShopStoreDetailParts& parts) {
    if (parts.picture) return parts.picture(d, name, media);
    auto* blank = new QWidget;
    blank->setFixedSize(52, 52);
    return blank;
}

// Rows for the owner's sn and the state reason are left out when empty; the other rows are added
// whatever their value, so an empty country still shows its label.
QWidget* basic(const ShopStoreDetail& d, const QString& lang, const ShopStoreDetailParts& parts) {
    const ShopManage& s = d.store;
    const QString name = s.displayName(lang);
    QList<QWidget*> rows;
    auto* pics = new QWidget;
    pics->setObjectName(QStringLiteral("shop_store_detail_images"));
    auto* line = new QHBoxLayout(pics);
    line->setContentsMargins(0, 0, 0, 4);
    line->setSpacing(8);
    // The logo slot is filled even when the store has no logo, so the hook must cope with empty
    // media. A cover is only asked for when there is one.
    line->addWidget(picture(d, name, s.logoMedia, parts));
    if (s.coverMedia) line->addWidget(picture(d, name, s.coverMedia, parts));
    line->addStretch(1);
    rows << pics;
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_name")), name, QStringLiteral("shop_store_name"));
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_kind")), zk::tr(shopStaffKindKey(s.kind)));
    if (!d.ownerSn.isEmpty())
        rows << shopModKvRow(zk::tr(QStringLiteral("shoplic_owner_sn")), d.ownerSn, QStringLiteral("shop_store_detail_owner_sn"));
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_state")), shopStateText(s.state), QStringLiteral("shop_store_detail_state"));
    if (const QString why = shopStateReasonText(s.stateReason); !why.isEmpty())
        rows << shopModKvRow(zk::tr(QStringLiteral("shopm_state_reason")), why, QStringLiteral("shop_store_reason"));
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_country")), s.country);
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_currency")), s.currency);
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_tz")), s.tz);
    // Only 1 means restricted; any other value reads as public. The audience section at the end of
    // the page hangs on the same test, so the two must change together.
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_row_visibility")),
                         zk::tr(s.vis == 1 ? shopStaffRestrictedKey() : QStringLiteral("shopm_vis_public")));
    rows << shopModKvRow(zk::tr(QStringLiteral("shopm_row_staff")), QString::number(d.staffCount));
    QString clonable = zk::tr(s.clonable ? QStringLiteral("shoplib_store_clonable_on") : QStringLiteral("shoplib_store_clonable_off"));
    // Tests whether a count was given, not its size: a known count of 0 is still appended, while
    // an absent one leaves just the on or off text.
    if (s.cloneCount)
        clonable += QStringLiteral(" · ") +
                    zk::trCount(QStringLiteral("shoplib_store_clone_n"), *s.cloneCount);
    rows << shopModKvRow(zk::tr(QStringLiteral("shoplib_store_clonable")), clonable, QStringLiteral("shop_store_detail_clonable"));
    // No extra gap: each row has a margin of 4 above and below, which already puts 8 pixels
    // between neighbours.
    return card(rows, QStringLiteral("shop_store_detail_basic"), 0);
}

QWidget* cloneJobs(const ShopStoreDetail& d, const ShopStoreDetailParts& parts) {
    if (d.cloneJobs.isEmpty()) return emptyCard(QStringLiteral("shop_store_detail_clone_empty"), QStringLiteral("shoplib_store_clone_none"));
    QList<QWidget*> rows;
    for (const Json& raw : d.cloneJobs) {
        // The record holds the jobs as raw JSON, so each one is parsed here, every time the blocks
        // are built. The user's sn sits on the outer admin record, the rest on the job inside it.
        const AdminCloneJob admin = AdminCloneJob::fromJson(raw);
        const ShopCloneJob& job = admin.job;
        const QString& sn = admin.userSn;
        AppRecordRowArgs a;
        // Without a title hook the bare job id serves as the title.
        a.titleText = parts.cloneTitle ? parts.cloneTitle(job) : job.jobid;
        a.subtitleText = zk::tr(QStringLiteral("shoplib_store_clone_line"),
                                {{QStringLiteral("sn"), sn.isEmpty() ? kDash : sn},
                                 {QStringLiteral("t"), job.createMs < 1 ? kDash : localTimeText(job.createMs)}});
        // The state number is part of the translation key: state 3 looks up "shopcln_state_3". A
        // new state therefore needs a text as well as a case in shopModCloneTone, whose int result
        // is cast back to a tone here.
        a.trailing = new AppBadge(zk::tr(QStringLiteral("shopcln_state_") + QString::number(job.state)),
                                  BadgeTone(shopModCloneTone(job.state)));
        a.chevron = true;
        if (parts.openCloneJob) {
            // The tap comes long after this loop has ended, so the id and the hook are copied into
            // the callback; references to the job or to the caller's parts could be dangling by
            // then.
            const QString id = job.jobid;
            auto open = parts.openCloneJob;
            a.onTap = [open, id] { open(id); };
        }
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shop_store_detail_clone_") + job.jobid);
        rows << row;
    }
    return appDividedCard(rows, QStringLiteral("shop_store_detail_clone_jobs"), QMargins(16, 0, 16, 0));
}

// Has no empty card of its own; shopStoreDetailBlocks leaves the whole section out when there are
// no locations.
QWidget* locations(const ShopStoreDetail& d, const QString& lang) {
    QList<QWidget*> rows;
    for (const ShopLocation& l : d.locations) {
        AppRecordRowArgs a;
        a.titleText = l.name.pick(lang, d.store.lang);
        a.subtitleText = l.place.line();
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shop_store_detail_loc_") + l.locationid);
        rows << row;
    }
    return appDividedCard(rows, QStringLiteral("shop_store_detail_locs"), QMargins(16, 0, 16, 0));
}

// Lays out an optional icon beside a column that grows with what applies: title, reason for being
// unavailable, address, note.
QWidget* payMethod(const ShopPayMethod& m, const QString& lang, const ShopStoreDetailParts& parts) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("shop_store_detail_pm_") + m.pmid);
    auto* line = new QHBoxLayout(block);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    if (parts.payIcon) line->addWidget(parts.payIcon(m), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(text(m.title(), QStringLiteral("font-weight:600"), 1));
    // Being switched off and being unavailable are separate facts, so a method can show this
    // badge, the reason below it, both or neither.
    if (m.state != 1) head->addWidget(new AppBadge(zk::tr(QStringLiteral("shoppay_off")), BadgeTone::neutral));
    head->addStretch(1);
    col->addLayout(head);
    if (!m.available) col->addWidget(text(shopPayUnavailableText(m.unavailableReason), QStringLiteral("font-size:12px;color:#A34A00")));
    // Only method 3 shows an address and only method 4 a note. Text in these fields on any other
    // method is not displayed.
    if (m.method == 3 && !m.address.isEmpty()) {
        WalletAddressTextArgs a;
        a.text = m.address;
        a.pointSize = 13;
        a.selectable = true;
        a.key = QStringLiteral("shop_store_detail_addr_") + m.pmid;
        col->addWidget(new WalletAddressText(std::move(a)));
    }
    if (m.method == 4) {
        if (const QString note = m.noteIn(lang); !note.isEmpty())
            col->addWidget(muted(note, QStringLiteral("shop_store_detail_note_") + m.pmid));
    }
    line->addLayout(col, 1);
    return block;
}

QWidget* license(const ShopLicense& l, const ShopLicenseKinds& kinds) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("shop_store_detail_lic_") + l.licid);
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // The stretch gives the name all spare width, which pushes the state badge to the right edge.
    head->addWidget(text(kinds.name(l.kind), QStringLiteral("font-weight:600"), 2), 1);
    auto* badge = new AppBadge(ShopLicenseState::label(l.state), BadgeTone(shopModLicenseTone(l.state)));
    badge->setObjectName(QStringLiteral("shop_store_detail_lic_state_") + l.licid);
    head->addWidget(badge, 0, Qt::AlignTop);
    col->addLayout(head);
    const QString gap = QStringLiteral("  ");
    if (!l.licnoMask.isEmpty()) col->addWidget(muted(zk::tr(QStringLiteral("shoplic_no")) + gap + l.licnoMask));
    // A time below 1 counts as no expiry date and adds no line. Otherwise the text is cut at its
    // first space, so "2030-01-31 08:00" would leave "2030-01-31".
    if (l.expireMs >= 1)
        col->addWidget(muted(zk::tr(QStringLiteral("shoplic_expire")) + gap + localTimeText(l.expireMs).section(QLatin1Char(' '), 0, 0),
                             QStringLiteral("shop_store_detail_lic_expire_") + l.licid));
    // Needs both the rejected state and a code above 0, so a code still present on an approved
    // licence is not shown as a reason.
    if (l.state == ShopLicenseState::rejected && l.rejectCode > 0) {
        QLabel* why = text(zk::tr(QStringLiteral("shoplic_reject_reason")) + gap + shopLicenseRejectLabel(l.rejectCode),
                           QStringLiteral("font-size:12px;color:#c62828"), 2);
        why->setObjectName(QStringLiteral("shop_store_detail_lic_reject_") + l.licid);
        col->addWidget(why);
    }
    return block;
}

}  // namespace shop_store_detail_blocks_detail

QWidget* shopModKvRow(const QString& label, const QString& value, const QString& valueKey, QWidget* parent) {
    namespace d = shop_store_detail_blocks_detail;
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(8);
    QLabel* l = d::text(label, QStringLiteral("font-size:12px;color:gray"), 1);
    QLabel* v = d::text(value, QStringLiteral("font-size:14px"), 2);
    // The name goes on the value label, not on the row, so a lookup by name reaches the value's
    // text directly.
    if (!valueKey.isEmpty()) v->setObjectName(valueKey);
    // The stretches 2 and 3 share what the 8 pixel gap leaves: a row 508 pixels wide gives about
    // 200 to the label and 300 to the value.
    line->addWidget(l, 2, Qt::AlignTop);
    line->addWidget(v, 3, Qt::AlignTop);
    return row;
}

int shopModCloneTone(qint64 state) {
    switch (state) {
    case 1: case 2: case 4: case 7: return int(BadgeTone::warn);
    case 3: return int(BadgeTone::success);
    case 5: return int(BadgeTone::critical);
    // States without a case, such as 0 or 6, fall back to neutral, so an unfamiliar number still
    // gets a badge.
    default: return int(BadgeTone::neutral);
    }
}

int shopModLicenseTone(qint64 state) {
    switch (state) {
    case ShopLicenseState::pending: return int(BadgeTone::warn);
    case ShopLicenseState::approved: return int(BadgeTone::success);
    case ShopLicenseState::rejected: case ShopLicenseState::expired: return int(BadgeTone::critical);
    default: return int(BadgeTone::neutral);
    }
}

// The order of the appends is the order on the page. Clone jobs, pay methods and licences keep
// their heading when empty and show an empty card; locations and the audience disappear, heading
// included.
QList<QWidget*> shopStoreDetailBlocks(const ShopStoreDetail& detail, const QString& uiLang,
                                      const ShopStoreDetailParts& parts) {
    namespace d = shop_store_detail_blocks_detail;
    QList<QWidget*> out;
    out << new AppFormSection(zk::tr(QStringLiteral("shopm_sec_basic")), true, true) << d::basic(detail, uiLang, parts);
    out << new AppFormSection(zk::tr(QStringLiteral("shoplib_store_clone_jobs"))) << d::cloneJobs(detail, parts);
    if (!detail.locations.isEmpty())
        out << new AppFormSection(zk::tr(QStringLiteral("shopm_row_locations"))) << d::locations(detail, uiLang);
    out << new AppFormSection(zk::tr(QStringLiteral("shoppay_title")));
    if (detail.payMethods.isEmpty()) {
        out << d::emptyCard(QStringLiteral("shop_store_detail_pm_empty"), QStringLiteral("shoppay_none"));
    } else {
        QList<QWidget*> blocks;
        // All methods become blocks of one shared card, unlike the clone jobs, which are divided
        // rows.
        for (const ShopPayMethod& m : detail.payMethods) blocks << d::payMethod(m, uiLang, parts);
        out << d::card(blocks, QStringLiteral("shop_store_detail_pms"), 12);
    }
    out << new AppFormSection(zk::tr(QStringLiteral("shoplic_title")));
    if (detail.licenses.isEmpty()) {
        out << d::emptyCard(QStringLiteral("shop_store_detail_lic_empty"), QStringLiteral("shoppay_none"));
    } else {
        QList<QWidget*> blocks;
        for (const ShopLicense& l : detail.licenses) blocks << d::license(l, detail.kinds);
        out << d::card(blocks, QStringLiteral("shop_store_detail_lics"), 12);
    }
    if (detail.store.vis == 1) {
        out << new AppFormSection(zk::tr(QStringLiteral("shopm_row_visibility")));
        const ShopVisibility& v = detail.visibility;
        // Shows only how many accounts, groups and tiers are let in, not which ones.
        out << d::card({shopModKvRow(zk::tr(QStringLiteral("shopm_vis_accounts")), QString::number(v.accounts.size()),
                                     QStringLiteral("shop_store_detail_vis_accounts")),
                        shopModKvRow(zk::tr(QStringLiteral("shopm_vis_groups")), QString::number(v.groups.size())),
                        shopModKvRow(zk::tr(QStringLiteral("shopm_vis_tiers")), QString::number(v.tiers.size()))},
                       QStringLiteral("shop_store_detail_vis"), 0);
    }
    return out;
}

}  // namespace zk
