/*
 * Lays out the slot rule as a column of controls and turns edits of it into whole new rules for
 * the page. A control's handler runs a small step on a copy of m_args.rule, and change() passes
 * the result to onChanged; the page has to answer with setArgs, which builds the column afresh, or
 * the next edit starts from the old rule again. errorFor decides which control shows the page's
 * error, and errorPlaced repeats the layout's conditions so that an error no control takes ends up
 * at the foot. Adding an exception is the one edit that first waits, for a picked date.
 */
#include "services/shop/stock/ui/shop_slot_rule_editor.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_stock.h"
#include "services/shop/places/ui/shop_time_segments.h"
#include "services/shop/stock/shop_slot_rule_form.h"
#include "services/shop/stock/ui/shop_int_field.h"
#include "services/shop/stock/ui/shop_slot_bits.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_slot_rule_editor_detail {

// Space in pixels between the controls of the column, also the default inside a box().
constexpr int kGap = 16;

// A select field for a length of time in minutes. The choices are made from the present value, and
// onPick gets the chosen minutes, not the text shown.
QWidget* minuteField(const QString& key, const QString& label, AppIcon icon, qint64 value, bool enabled,
                     std::function<void(qint64)> onPick) {
    AppSelectFieldArgs<qint64> a;
    for (qint64 m : ShopSlotRuleForm::minuteOptions(value))
        a.options.push_back(AppSelectOption<qint64>{m, ShopSlotRuleForm::minutesText(m), std::nullopt, {}, {}});
    a.value = value;
    // A disabled field gets no handler at all, so it can't report a change whatever the field does
    // with enabled.
    if (enabled) a.onChanged = [onPick = std::move(onPick)](const qint64& v) { onPick(v); };
    a.label = label;
    a.icon = icon;
    a.enabled = enabled;
    a.keyPrefix = key + QStringLiteral("_");
    a.key = key;
    return new AppSelectField<qint64>(std::move(a));
}

// A plain container with a column layout and no margins; the layout comes back through column. The
// widget has no parent yet, so the caller must add it to a layout, which then gives it one.
QWidget* box(QVBoxLayout** column, int spacing = kGap) {
    auto* w = new QWidget;
    *column = new QVBoxLayout(w);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(spacing);
    return w;
}

// Turns the key from rule.excError into its text. Any key other than the first two reads as an
// overlap, so a new kind of exception error needs its own line here.
QString excErrorText(const QString& key) {
    if (key == QLatin1String("shopstk_err_exc_too_many")) return zk::tr(QStringLiteral("shopstk_err_exc_too_many"));
    if (key == QLatin1String("shopstk_err_exc_dup")) return zk::tr(QStringLiteral("shopstk_err_exc_dup"));
    return zk::tr(QStringLiteral("shopstk_err_exc_overlap"));
}

}  // namespace shop_slot_rule_editor_detail

// The wheel opens on first, which is also the earliest day allowed. The day goes back as text
// because exceptions keep and compare their dates as text.
QCoro::Task<std::optional<QString>> shopPickExcDate(QDate first, QDate last) {
    const std::optional<QDate> day = co_await pickDay(zk::tr(QStringLiteral("shopstk_exc_pick")), first, first, last);
    if (!day) co_return std::nullopt;
    co_return shopDayText(*day);
}

// The number texts are read from m_args and not from args, which has been moved from by then; this
// relies on m_args being declared before the three controllers in the class. They are filled only
// here: a later setArgs with another cap, aheadDays or cutoffMin leaves the typed texts alone.
ShopSlotRuleEditor::ShopSlotRuleEditor(ShopSlotRuleEditorArgs args, QWidget* parent)
    : QWidget(parent),
      m_args(std::move(args)),
      m_cap(m_args.rule.cap),
      m_ahead(QString::number(m_args.rule.aheadDays)),
      m_cutoff(QString::number(m_args.rule.cutoffMin)) {
    setObjectName(m_args.keyPrefix.isEmpty() ? QStringLiteral("shop_slot_rule") : m_args.keyPrefix + QStringLiteral("editor"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(shop_slot_rule_editor_detail::kGap);
    build();
}

// Replaces all arguments and builds the column again. The three text controllers are members and
// survive this, so half-typed numbers stay while the fields around them are new widgets.
void ShopSlotRuleEditor::setArgs(ShopSlotRuleEditorArgs args) {
    m_args = std::move(args);
    // The field being typed in stays where it is: only the rest is built again.
    QWidget* focused = focusWidget();
    // The focus is remembered by object name, since the widget itself is replaced by build(). It
    // comes back only if the new column has a control of that name: a field in a week block loses
    // it when the rule turns to following the store. An unnamed widget isn't restored.
    const QString focusName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    build();
    if (!focusName.isEmpty())
        if (auto* again = findChild<QWidget*>(focusName)) again->setFocus();
}

// The page's date comes first, as it may differ from the device's; an invalid QDate counts as
// none. Then follow deviceToday, if given, and the system date.
QDate ShopSlotRuleEditor::today() const {
    if (m_args.today && m_args.today->isValid()) return *m_args.today;
    return m_args.deviceToday ? m_args.deviceToday() : QDate::currentDate();
}

QString ShopSlotRuleEditor::todayText() const { return shopDayText(today()); }

// Only reports the new rule and leaves m_args.rule as it is, so the block goes on showing the old
// one until setArgs brings the new one. Without onChanged the edit is dropped.
void ShopSlotRuleEditor::change(ShopSlotRule rule) const {
    if (m_args.onChanged) m_args.onChanged(std::move(rule));
}

// Gives the error if it belongs to the control at path, else none. With an errorPath only the path
// decides and texts is ignored; without one the error has to equal one of the control's own
// translated texts.
std::optional<QString> ShopSlotRuleEditor::errorFor(const QStringList& texts, const QString& path) const {
    if (!m_args.error || m_args.error->isEmpty()) return std::nullopt;
    if (!m_args.errorPath.isEmpty()) {
        // Takes the path itself or anything below it: for "exc" both "exc[2].seg" and "exc.seg"
        // match. The dot or bracket is required so that a longer name which merely begins with
        // "exc" doesn't.
        if (m_args.errorPath == path || m_args.errorPath.startsWith(path + QLatin1Char('.')) ||
            m_args.errorPath.startsWith(path + QLatin1Char('[')))
            return m_args.error;
        return std::nullopt;
    }
    // Both sides are translated texts, so the match holds only while the page makes its error from
    // the same keys in the same language.
    for (const QString& text : texts)
        if (*m_args.error == text) return m_args.error;
    return std::nullopt;
}

// Tells whether build() has a control that shows the error. The conditions here must stay in step
// with build(): if a control is shown under other conditions there, its error appears twice or not
// at all.
bool ShopSlotRuleEditor::errorPlaced() const {
    const ShopSlotRule& r = m_args.rule;
    // The group field exists only in the last of the four group states: groups allowed, no
    // capacity typed, and a loaded list that isn't empty. In the others an "rgid" error has no
    // control and goes to the foot.
    const bool groupField = m_args.allowGroups && r.cap.isEmpty() && !m_args.groupsFailed && m_args.groupList &&
                            !m_args.groupList->isEmpty();
    if (!r.follow && errorFor({zk::tr(QStringLiteral("shopstk_err_slot_week"))}, QStringLiteral("week"))) return true;
    // The exceptions have no texts to compare with, so they take an error only by its path. The
    // week and the exceptions aren't built while the rule follows the store, hence the checks of
    // r.follow.
    if (!r.follow && !m_args.errorPath.isEmpty() && errorFor({}, QStringLiteral("exc"))) return true;
    if (errorFor({zk::tr(QStringLiteral("shopstk_err_slot_cap")), zk::tr(QStringLiteral("shopstk_err_slot_cap_required"))},
                 QStringLiteral("cap")))
        return true;
    if (groupField && errorFor({zk::tr(QStringLiteral("shopstk_err_slot_rgid"))}, QStringLiteral("rgid"))) return true;
    if (errorFor({zk::tr(QStringLiteral("shopstk_err_slot_ahead"))}, QStringLiteral("ahead_days"))) return true;
    return errorFor({zk::tr(QStringLiteral("shopstk_err_slot_cutoff"))}, QStringLiteral("cutoff_min")).has_value();
}

// Builds the whole column from m_args. The names set here are rebuilt the same way each time from
// keyPrefix, which is what lets setArgs find the focused control again.
void ShopSlotRuleEditor::build() {
    namespace d = shop_slot_rule_editor_detail;
    clearLayoutLater(m_column);
    const QString K = m_args.keyPrefix;
    const ShopSlotRule& rule = m_args.rule;
    const bool on = m_args.enabled;
    QPointer<ShopSlotRuleEditor> self = this;
    // The common way of the rule's edits. The step gets a copy of the rule as it is when the
    // handler runs, not as it was when the control was built, so an edit changes its own part and
    // keeps the rest. The guarded pointer drops an edit that arrives after the editor is gone.
    const auto edit = [self](std::function<ShopSlotRule(ShopSlotRule)> step) {
        if (self) self->change(step(self->m_args.rule));
    };

    m_column->addWidget(d::minuteField(K + QStringLiteral("len"), zk::tr(QStringLiteral("shopstk_slot_len")), AppIcon::hourglass,
                                       rule.len, on, [edit](qint64 v) {
                                           edit([v](ShopSlotRule r) {
                                               r.len = v;
                                               return r;
                                           });
                                       }));
    m_column->addWidget(d::minuteField(K + QStringLiteral("step"), zk::tr(QStringLiteral("shopstk_slot_step")), AppIcon::tune,
                                       rule.step, on, [edit](qint64 v) {
                                           edit([v](ShopSlotRule r) {
                                               r.step = v;
                                               return r;
                                           });
                                       }));
    m_column->addWidget(shopSlotSwitchRow(K + QStringLiteral("follow"), zk::tr(QStringLiteral("shopstk_slot_follow")), rule.follow,
                                          on, [edit](bool v) {
                                              edit([v](ShopSlotRule r) {
                                                  r.follow = v;
                                                  return r;
                                              });
                                          }, 2));

    // Weekly windows and dated exceptions apply only to a pool with hours of its own; while it
    // follows the store they aren't shown, but switching changes only the flag and leaves both
    // lists in the rule.
    if (!rule.follow) {
        for (int day = 1; day <= 7; ++day) {
            QVBoxLayout* col = nullptr;
            QWidget* block = d::box(&col, 4);
            block->setObjectName(K + QStringLiteral("week_") + QString::number(day));
            col->addWidget(shopSlotLine(zk::tr(QStringLiteral("shopm_week_") + QString::number(day)), "faint", 2, 13));
            ShopTimeSegmentsArgs seg;
            // A day without an entry reads as an empty list. The windows of the day before go
            // along as well, so the segments editor can take both days into account.
            seg.segments = rule.week.value(day);
            seg.previousDay = rule.week.value(ShopSlotRuleForm::dayBefore(day));
            seg.enabled = on;
            seg.keyPrefix = K + QStringLiteral("seg_") + QString::number(day);
            // The handler keeps the day number and puts the new windows into the current rule, so
            // edits to other days are kept.
            seg.onChanged = [edit, day](QList<ShopSeg> segs) {
                edit([day, segs](ShopSlotRule r) { return ShopSlotRuleForm::withDay(std::move(r), day, segs); });
            };
            col->addWidget(new ShopTimeSegments(std::move(seg)));
            m_column->addWidget(block);
        }
        if (auto e = errorFor({zk::tr(QStringLiteral("shopstk_err_slot_week"))}, QStringLiteral("week"))) {
            QLabel* l = shopSlotLine(*e, "danger", 2);
            l->setObjectName(K + QStringLiteral("week_err"));
            m_column->addWidget(l);
        }

        // Dated exceptions.
        const QString T = todayText();
        // Counted against today, so that the limit below concerns live exceptions and not the
        // length of the whole list: past ones are still listed but needn't count.
        const qsizetype live = rule.excLive(T).size();
        QVBoxLayout* exc = nullptr;
        QWidget* excBox = d::box(&exc, 8);
        excBox->setObjectName(K + QStringLiteral("exc"));
        exc->addWidget(shopSlotLine(zk::tr(QStringLiteral("shopstk_exc_title")), "faint", 2, 13));
        exc->addWidget(shopSlotLine(zk::tr(QStringLiteral("shopstk_exc_hint")), "faint", 3));
        // The handlers below know an exception by its place in the list. That place is right only
        // for the rule this column was built from, so a rule with a changed list must come in
        // through setArgs, which renumbers names and handlers together.
        for (int i = 0; i < rule.exc.size(); ++i) {
            const ShopExc& e = rule.exc[i];
            const QString n = QString::number(i);
            QVBoxLayout* col = nullptr;
            QWidget* item = d::box(&col, 4);
            item->setObjectName(K + QStringLiteral("exc_") + n);
            auto* head = new QHBoxLayout;
            head->addWidget(shopSlotLine(e.date, "", 1, 14, true), 1);
            // Dates are compared as text, which gives calendar order only for year-first dates
            // with leading zeros: "2000-09-30" sorts before "2000-10-01", but "2000-9-30" would
            // not. Today itself isn't past.
            if (e.date < T) {
                auto* past = new AppBadge(zk::tr(QStringLiteral("shopstk_exc_past")), BadgeTone::neutral);
                past->setObjectName(K + QStringLiteral("exc_past_") + n);
                head->addWidget(past);
            }
            auto* del = new QToolButton;
            del->setObjectName(K + QStringLiteral("exc_del_") + n);
            del->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
            del->setToolTip(zk::tr(QStringLiteral("delete")));
            del->setAutoRaise(true);
            del->setEnabled(on);
            QObject::connect(del, &QToolButton::clicked, del, [edit, i] {
                edit([i](ShopSlotRule r) { return ShopSlotRuleForm::removeExc(std::move(r), i); });
            });
            head->addWidget(del);
            col->addLayout(head);
            // There is no separate flag for a closed day: an exception without windows is closed,
            // so the switch reads e.seg, and the windows below appear only when there are some.
            col->addWidget(shopSlotSwitchRow(K + QStringLiteral("exc_closed_") + n, zk::tr(QStringLiteral("shopstk_exc_closed")),
                                             e.seg.isEmpty(), on, [edit, i](bool closed) {
                                                 edit([i, closed](ShopSlotRule r) {
                                                     return ShopSlotRuleForm::setExcClosed(std::move(r), i, closed);
                                                 });
                                             }));
            if (!e.seg.isEmpty()) {
                ShopTimeSegmentsArgs seg;
                seg.segments = e.seg;
                // The day before is taken from the weekly windows, even if that date has an
                // exception of its own in the list.
                seg.previousDay = rule.week.value(shopWeekdayBefore(e.date));
                seg.enabled = on;
                seg.keyPrefix = K + QStringLiteral("exc_seg_") + n;
                seg.onChanged = [edit, i](QList<ShopSeg> segs) {
                    edit([i, segs](ShopSlotRule r) { return ShopSlotRuleForm::setExcSegs(std::move(r), i, segs); });
                };
                col->addWidget(new ShopTimeSegments(std::move(seg)));
            }
            // A day's own capacity can be opened for today and later, and only if the page gave a
            // handler. Handler and date are copied, as e refers into a rule that the next setArgs
            // replaces.
            if (m_args.onExcCap && e.date >= T) {
                const auto open = m_args.onExcCap;
                const QString date = e.date;
                col->addWidget(shopSlotAction(K + QStringLiteral("exc_cap_") + n, zk::tr(QStringLiteral("shopstk_exc_cap")),
                                              AppIcon::calendar, false, [open, date] { open(date); }));
            }
            exc->addWidget(item);
        }
        exc->addSpacing(4);
        // At the limit, or when disabled, the action gets an empty function, which makes it
        // inactive. addExc checks again, because the rule may have changed by the time it runs.
        const bool canAdd = on && live < ShopSlotRuleForm::kMaxLiveExc;
        exc->addWidget(shopSlotAction(K + QStringLiteral("exc_add"), zk::tr(QStringLiteral("shopstk_exc_add")), AppIcon::plus,
                                      true, canAdd ? std::function<void()>([self] {
                                          // A tap handler can't await, so the adding steps run
                                          // detached and take care themselves of an editor that
                                          // goes away meanwhile.
                                          if (self) runDetached(self->addExc(), QStringLiteral("slot exception"));
                                      })
                                                   : std::function<void()>()));
        if (live >= ShopSlotRuleForm::kMaxLiveExc) {
            QLabel* full = shopSlotLine(zk::trCount(QStringLiteral("shopstk_exc_full"), 60),
                                        "faint", 2);
            full->setObjectName(K + QStringLiteral("exc_full"));
            exc->addWidget(full);
        }
        std::optional<QString> excErr;
        // The rule's own check comes first, so a mistake visible here hides a message the page
        // sent for the exceptions; that one shows only when the list passes.
        if (auto key = rule.excError(T)) excErr = d::excErrorText(*key);
        else if (!m_args.errorPath.isEmpty()) excErr = errorFor({}, QStringLiteral("exc"));
        if (excErr) {
            QLabel* l = shopSlotLine(*excErr, "danger", 2);
            l->setObjectName(K + QStringLiteral("exc_err"));
            exc->addWidget(l);
        }
        m_column->addWidget(excBox);
    }

    // Capacity.
    ShopIntFieldOpts capOpts;
    capOpts.enabled = on;
    capOpts.maxLength = ShopSlotRule::kCapDigits;
    capOpts.errorText = errorFor({zk::tr(QStringLiteral("shopstk_err_slot_cap")), zk::tr(QStringLiteral("shopstk_err_slot_cap_required"))},
                                 QStringLiteral("cap"));
    // The controller is a member, so its address stays good across rebuilds, unlike that of the
    // field.
    TextController* capText = &m_cap;
    AppTextField* cap = shopIntField(&m_cap, AppIcons::themed(AppIcon::groups), K + QStringLiteral("cap"),
                                     zk::tr(QStringLiteral("shopstk_slot_cap")), [edit, capText](qint64) {
                                         // Takes the typed text and not the parsed number, because
                                         // the capacity is kept as text and an empty one has its
                                         // own meaning: it brings up the resource groups below.
                                         const QString typed = capText->value();
                                         edit([typed](ShopSlotRule r) { return ShopSlotRuleForm::withCap(std::move(r), typed); });
                                     }, capOpts);
    m_column->addWidget(cap);
    if (m_args.allowGroups) {
        m_column->addWidget(shopSlotLine(zk::tr(QStringLiteral("shopstk_slot_cap_hint")), "faint", 3));
        // A typed capacity takes the place of a group, so the groups show only while it is empty.
        // The order matters: a failed load is checked before the missing list, or it would look
        // like one still loading.
        if (rule.cap.isEmpty()) {
            if (m_args.groupsFailed) {
                AppErrorStateArgs e;
                e.message = zk::tr(QStringLiteral("sys_load_failed"));
                const auto retry = m_args.onRetryGroups;
                e.onRetry = [retry] {
                    if (retry) retry();
                };
                e.compact = true;
                e.retryKey = K + QStringLiteral("groups_retry");
                auto* err = new AppErrorState(std::move(e));
                err->setObjectName(K + QStringLiteral("groups_error"));
                m_column->addWidget(err);
            } else if (!m_args.groupList) {
                auto* spin = new QProgressBar;
                spin->setObjectName(K + QStringLiteral("groups_busy"));
                // An equal minimum and maximum of 0 makes QProgressBar show a busy bar without a
                // share done.
                spin->setRange(0, 0);
                spin->setTextVisible(false);
                spin->setMaximumWidth(48);
                m_column->addWidget(spin, 0, Qt::AlignHCenter);
            } else if (m_args.groupList->isEmpty()) {
                auto* empty = new AppEmptyState(AppIcon::groups, zk::tr(QStringLiteral("shopstk_slot_no_groups")));
                empty->setObjectName(K + QStringLiteral("groups_empty"));
                m_column->addWidget(empty);
            } else {
                AppSelectFieldArgs<QString> g;
                // Groups in a state other than 1 stay in the list, marked with the
                // "shopstk_disabled" text, so that a pool already using one still shows its name.
                for (const ShopResGroupBrief& b : *m_args.groupList)
                    g.options.push_back(AppSelectOption<QString>{
                        b.rgid, b.name,
                        b.state != 1 ? std::optional<QString>(zk::tr(QStringLiteral("shopstk_disabled"))) : std::nullopt, {}, {}});
                // Both "0" and an empty id mean that no group is chosen; the field then gets no
                // value.
                if (m_args.rgid != QLatin1String("0") && !m_args.rgid.isEmpty()) g.value = m_args.rgid;
                const auto pick = m_args.onRgid;
                // The group isn't part of the rule: it goes straight to onRgid and not through
                // edit.
                if (on && pick) g.onChanged = [pick](const QString& v) { pick(v); };
                g.label = zk::tr(QStringLiteral("shopstk_slot_rgid"));
                g.icon = AppIcon::accountTree;
                g.enabled = on;
                g.errorText = errorFor({zk::tr(QStringLiteral("shopstk_err_slot_rgid"))}, QStringLiteral("rgid"));
                g.keyPrefix = K + QStringLiteral("rgid_");
                g.key = K + QStringLiteral("rgid");
                m_column->addWidget(new AppSelectField<QString>(std::move(g)));
            }
        }
    } else {
        // Where groups aren't allowed, a hint takes their place; its wording depends on whether
        // the page can open the stock page, which the action below does.
        QLabel* hint = shopSlotLine(zk::tr(m_args.onOpenStock ? QStringLiteral("shopstk_slot_cap_fixed_hint")
                                                              : QStringLiteral("shopstk_slot_cap_fixed_hint_plain")),
                                    "faint", 4);
        hint->setObjectName(K + QStringLiteral("cap_fixed_hint"));
        m_column->addWidget(hint);
        if (m_args.onOpenStock)
            m_column->addWidget(shopSlotAction(K + QStringLiteral("open_stock"), zk::tr(QStringLiteral("shopstk_open_stock")),
                                               AppIcon::inventory, false, m_args.onOpenStock));
    }

    ShopIntFieldOpts aheadOpts;
    aheadOpts.enabled = on;
    aheadOpts.maxLength = 4;
    aheadOpts.errorText = errorFor({zk::tr(QStringLiteral("shopstk_err_slot_ahead"))}, QStringLiteral("ahead_days"));
    // The text comes from m_ahead, not from rule.aheadDays, so the field shows what was typed even
    // if the page hands back another number. The cut-off below works the same way.
    AppTextField* ahead = shopIntField(&m_ahead, AppIcons::themed(AppIcon::calendar), K + QStringLiteral("ahead"),
                                       zk::tr(QStringLiteral("shopstk_slot_ahead")), [edit](qint64 n) {
                                           edit([n](ShopSlotRule r) {
                                               r.aheadDays = n;
                                               return r;
                                           });
                                       }, aheadOpts);
    m_column->addWidget(ahead);
    ShopIntFieldOpts cutOpts;
    cutOpts.enabled = on;
    cutOpts.maxLength = 5;
    cutOpts.errorText = errorFor({zk::tr(QStringLiteral("shopstk_err_slot_cutoff"))}, QStringLiteral("cutoff_min"));
    AppTextField* cutoff = shopIntField(&m_cutoff, AppIcons::themed(AppIcon::history), K + QStringLiteral("cutoff"),
                                        zk::tr(QStringLiteral("shopstk_slot_cutoff")), [edit](qint64 n) {
                                            edit([n](ShopSlotRule r) {
                                                r.cutoffMin = n;
                                                return r;
                                            });
                                        }, cutOpts);
    m_column->addWidget(cutoff);

    // The last resort: an error that none of the controls above has shown appears here, so it is
    // never lost.
    if (m_args.error && !m_args.error->isEmpty() && !errorPlaced()) {
        QLabel* l = shopSlotLine(*m_args.error, "danger", 3);
        l->setObjectName(K + QStringLiteral("err"));
        m_column->addWidget(l);
    }
}

// Adds one exception after the user picks its date. Nothing happens when the rule can't take
// another, the picker is dismissed, the editor goes away or the date isn't accepted.
QCoro::Task<> ShopSlotRuleEditor::addExc() {
    QPointer<ShopSlotRuleEditor> self = this;
    if (!ShopSlotRuleForm::canAddExc(m_args.rule, todayText())) co_return;
    const QDate first = today();
    const QDate last = ShopSlotRuleForm::lastExcDay(first, m_args.rule.aheadDays);
    // A copy kept in the coroutine for the whole wait: setArgs may replace m_args.pickDate while
    // the picker is open, and a picker with captures needs its function object alive until it
    // finishes.
    const ShopExcDatePicker pick = m_args.pickDate ? m_args.pickDate : ShopExcDatePicker(&shopPickExcDate);
    const std::optional<QString> date = co_await pick(first, last);
    // The editor may have been destroyed during the wait, so self is checked before any member is
    // touched.
    if (!self || !date) co_return;
    // Starts from the rule as it is now, since setArgs may have brought a new one during the wait;
    // edits made meanwhile are kept.
    const ShopSlotRule next = ShopSlotRuleForm::addExc(m_args.rule, *date);
    // An unchanged count means that no exception was added, so the page isn't told of an edit.
    if (next.exc.size() == m_args.rule.exc.size()) co_return;
    change(next);
}

}  // namespace zk
