/*
 * Turns a product's detail into stacked tile grids, input fields and a notice, and writes the
 * buyer's choices straight into the dimension pick and pick state that the owner passes by
 * pointer. A tap, typed text or confirmed date edits that state, after which changed() calls the
 * owner's callback and then rebuild(). rebuild() resolves the SKU from the dimensions, collects
 * errors, and creates or updates one section per dimension, group and input under a stable key;
 * sections it did not touch are removed. Because the state belongs to the owner, the pointers in
 * the args must stay valid for as long as the panel can redraw or call back. Error keys double as
 * section keys, which is how the scroll to the first error finds its widget.
 */
#include "services/shop/cart/ui/shop_pick_panel.h"

#include "core/uncaught_error.h"
#include "core/clock.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/cart/shop_pick_rules.h"
#include "services/shop/cart/shop_tile_rule.h"
#include "services/shop/cart/ui/shop_option_tiles.h"
#include "themes/themes.h"
#include "widgets/date_time_wheel.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_ports.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/text_scale.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace shop_pick_panel_detail {

namespace rd = shop_read;

QString text(const Json& m, const char* key) { return rd::str(rd::at(m, key)); }

// Only a JSON boolean true counts; a number 1, the text "true" or a missing key gives false.
bool isTrue(const Json& m, const char* key) {
    const Json& v = rd::at(m, key);
    return v.is_boolean() && v.get<bool>();
}

// A whole number: an integer as it is, another number cut, a text parsed, else 0.
int whole(const Json& m, const char* key) {
    const Json& v = rd::at(m, key);
    // Clamping comes before the narrowing cast, so 5000000000 becomes INT_MAX instead of wrapping
    // to some other int.
    if (v.is_number_integer()) return static_cast<int>(std::clamp<qint64>(v.get<qint64>(), INT_MIN, INT_MAX));
    if (v.is_number()) {
        const double d = v.get<double>();
        // Casting NaN, an infinity or an out-of-range double to int is undefined, hence the finite
        // check and the clamp. The cut goes towards zero: 2.9 gives 2 and -2.9 gives -2.
        return std::isfinite(d) ? static_cast<int>(std::clamp(std::trunc(d), double(INT_MIN), double(INT_MAX))) : 0;
    }
    bool ok = false;
    // The whole trimmed text must be an integer: " 12 " gives 12, while "7.5", "12 kg" and "" fail
    // and give 0. Callers therefore cannot tell a missing value from a real 0.
    const qint64 n = rd::str(v).trimmed().toLongLong(&ok);
    return ok ? static_cast<int>(std::clamp<qint64>(n, INT_MIN, INT_MAX)) : 0;
}

// Returns copies of the object elements in their order. Other elements are skipped, and a missing
// key or a value that is no array gives an empty list.
QList<Json> mapsOf(const Json& m, const char* key) {
    QList<Json> out;
    const Json& v = rd::at(m, key);
    if (!v.is_array()) return out;
    for (const Json& e : v)
        if (e.is_object()) out << e;
    return out;
}

// The positive counts of one group: keys under prefix + ":", the prefix cut off.
template <typename Map>
ShopTileCounts sub(const Map& counts, const QString& prefix) {
    ShopTileCounts out;
    // The colon belongs to the match, so group "g1" does not pick up keys of "g10". With {"g1:a":
    // 2, "g1:b": 0, "g10:c": 1} and prefix "g1" the result is {"a": 2}.
    const QString head = prefix + QLatin1Char(':');
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key().startsWith(head) && it.value() > 0) out.insert(it.key().mid(head.size()), static_cast<int>(it.value()));
    return out;
}

// The reverse of sub(): next is the group's complete new state, not a difference. All its old keys
// are erased first, so a choice missing from next is gone afterwards; keys of other groups stay as
// they are.
template <typename Map>
void put(Map& counts, const QString& prefix, const ShopTileCounts& next) {
    const QString head = prefix + QLatin1Char(':');
    for (auto it = counts.begin(); it != counts.end();) {
        // erase() returns the following entry, so the iterator may advance by itself only when
        // nothing was erased.
        if (it.key().startsWith(head)) it = counts.erase(it);
        else ++it;
    }
    for (auto it = next.cbegin(); it != next.cend(); ++it)
        if (it.value() > 0) counts.insert(head + it.key(), it.value());
}

// A numeric pick of 2 makes the group multiple choice; any other value, the text "2" included,
// makes it single choice. The limit per option is raised to at least 1, while the group's maximum
// may be 0.
ShopTileRule tileRuleOf(const Json& og) {
    const Json& pick = rd::at(og, "pick");
    ShopTileRule r;
    r.multi = pick.is_number() && pick.get<double>() == 2;
    r.min = whole(og, "min_n");
    r.max = static_cast<int>(std::clamp<qint64>(shopOgMax(og), 0, INT_MAX));
    r.each = static_cast<int>(std::clamp<qint64>(shopOgUnitMax(og), 1, INT_MAX));
    r.counting = ShopTileCount::items;
    return r;
}

// The braces fill ShopTileRule by position: multi, min, max, each, counting. With repeat, max_n 3
// allows 3 of one item and max_n 0 allows 99. Without repeat, max_n 0 or 1 gives a single choice,
// and max_n 3 gives a multiple choice with one portion per item.
ShopTileRule comboRuleOf(const Json& cg) {
    const int min = whole(cg, "min_n"), max = whole(cg, "max_n");
    if (isTrue(cg, "repeat")) return {true, min, max, max > 0 ? max : 99, ShopTileCount::portions};
    if (max <= 1) return {false, min, 1, 1, ShopTileCount::portions};
    return {true, min, max, 1, ShopTileCount::portions};
}

// Skipping empty parts before joining avoids a dangling separator: "" and "kg" with " " give "kg",
// not " kg".
QString joinNonEmpty(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << p;
    return kept.join(sep);
}

// The finder starts at 0 and returns -1 past the end, so each positive result closes one character
// and an empty text counts 0.
int graphemes(const QString& s) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    int n = 0;
    while (f.toNextBoundary() > 0) ++n;
    return n;
}

// Keeps at most n characters as the reader sees them (a combined emoji is one).
TextInputFormatter graphemeLimit(int n) {
    // An edit that does not lengthen the text passes even above the limit, so a stored text that
    // is already too long can be shortened. With n = 5, going from 8 characters to 7 is accepted,
    // and going from 8 to 9 keeps the old text.
    return [n](const TextEditValue& before, const TextEditValue& after) {
        return graphemes(after.text) <= n || graphemes(after.text) <= graphemes(before.text) ? after : before;
    };
}

// A clock set in the kit ports wins over the system clock, so the scroll animation follows
// whatever time source is installed there.
TimeSource timeNow() {
    if (const TimeSource* t = kitPort(kitPorts().time)) return *t;
    return TimeSource::system();
}

QLabel* label(const QString& s, int px, bool semibold, QWidget* parent, const QString& name) {
    return shopPickLabel(s, px, semibold, parent, name);
}

// A select-looking field whose tap runs the caller's action.
class TapField : public AppPickField {
public:
    TapField(AppPickFieldArgs args, std::function<void()> onOpen, QWidget* parent)
        : AppPickField(std::move(args), parent), m_onOpen(std::move(onOpen)) {}

protected:
    void open() override {
        if (m_onOpen) m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

}  // namespace shop_pick_panel_detail

QLabel* shopPickLabel(const QString& text, int px, bool semibold, QWidget* parent, const QString& name) {
    auto* l = new QLabel(text, parent);
    // The object name is the handle by which the label can be looked up, so callers pass the names
    // listed in the header.
    l->setObjectName(name);
    l->setWordWrap(true);
    // Plain text is forced because QLabel would otherwise guess the format and could render a
    // product name containing tags as rich text.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(KitTextScale::pixels(px));
    f.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    l->setFont(f);
    return l;
}

// ---- input block: head, field and error; kept across redraws.

class ShopPickPanel::InputBlock : public QWidget {
public:
    // Runs once per input section, and the Json is read here alone; later redraws go through
    // refresh(), which changes the error, the enabled state and the shown date. The panel's pick
    // and detail must be set, which rebuild() checks before it gets here.
    InputBlock(ShopPickPanel* panel, const Json& input, QWidget* parent) : QWidget(parent), m_panel(panel) {
        namespace d = shop_pick_panel_detail;
        m_inid = d::text(input, "inid");
        m_type = d::text(input, "type");
        m_labelText = d::text(input, "label");
        const QString key = QStringLiteral("shop_pick_in_") + m_inid;
        setObjectName(key);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        const QString rule = zk::tr(d::isTrue(input, "required") ? QStringLiteral("shopc_pick_must") : QStringLiteral("shopc_pick_optional"));
        m_head = d::label(zk::tr(QStringLiteral("shop_tiles_title"), {{QStringLiteral("name"), m_labelText}, {QStringLiteral("rule"), rule}}),
                          14, true, this, key + QStringLiteral("_head"));
        box->addWidget(m_head);
        box->addSpacing(8);
        const ShopPickState& pick = *panel->m_args.pick;
        const QString stored = pick.inputs.value(m_inid);
        if (m_type == QLatin1String("date")) {
            AppPickFieldArgs a;
            a.key = key + QStringLiteral("_field");
            a.label = m_labelText;
            a.icon = AppIcon::calendar;
            a.textKey = key + QStringLiteral("_text");
            a.errorKey = key + QStringLiteral("_field_error");
            // The tap handler runs long after this constructor, when the reference into the
            // product detail may no longer hold, so it captures its own copy.
            const Json copy = input;
            auto* field = new d::TapField(std::move(a), [this, copy] { pickDate(copy); }, this);
            field->setText(stored);
            m_date = field;
            box->addWidget(field);
        } else {
            const bool number = m_type == QLatin1String("number");
            // The block owns the controller and the field's args carry a plain pointer to it. It
            // starts with the stored text, so a block built anew shows what was typed before.
            m_ctl = std::make_unique<TextController>(stored);
            AppTextFieldArgs a;
            a.controller = m_ctl.get();
            a.label = m_labelText;
            const ThemeColor tc = presentThemeColor();
            a.icon = AppIcons::icon(number ? AppIcon::pushPin : AppIcon::edit, tc.soft(), 20);
            a.hint = d::joinNonEmpty({d::text(input, "hint"), ShopPickPanel::addPriceText(*panel->m_args.detail, d::rd::at(input, "add_price"))},
                                     QStringLiteral(" · "));
            if (number) {
                // The inner join makes the range and the outer one adds the unit: min 1, max 5 and
                // unit "kg" give "1 – 5 kg", and without a max it reads "1 kg".
                a.helperText = d::joinNonEmpty({d::joinNonEmpty({d::text(input, "min"), d::text(input, "max")}, QStringLiteral(" – ")),
                                                d::text(input, "unit")},
                                               QStringLiteral(" "));
            } else {
                a.helperText = d::text(input, "unit");
                // A missing or unreadable max_len comes back as 0 and leaves the text without
                // limit or counter.
                if (const int n = d::whole(input, "max_len"); n >= 1) {
                    a.inputFormatters << d::graphemeLimit(n);
                    a.counterText = QStringLiteral("%1/%2").arg(d::graphemes(stored)).arg(n);
                    m_maxLen = n;
                }
            }
            a.maxLines = 1;
            a.fieldKey = key + QStringLiteral("_field");
            a.onChanged = [this](const QString& typed) { typedText(typed); };
            m_text = new AppTextField(std::move(a), this);
            // A number is kept as typed ("7,5" is no 75): the pick's check refuses what is none.
            if (number)
                if (QLineEdit* edit = m_text->lineEdit()) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            box->addWidget(m_text);
        }
        m_error = d::label(QString(), 12, false, this, key + QStringLiteral("_err"));
        m_error->setContentsMargins(0, 4, 0, 0);
        m_error->hide();
        box->addWidget(m_error);
    }

    // Runs on every redraw. The date field is rewritten from the pick, while a text field is left
    // with its controller's text, because setting it again during typing could disturb the caret.
    void refresh(const QString& error, bool enabled) {
        m_error->setText(error);
        m_error->setVisible(!error.isEmpty());
        m_error->setStyleSheet(QStringLiteral("color: %1;").arg(presentThemeColor().dangerAction().name()));
        if (m_text) m_text->setEnabled(enabled);
        if (m_date) {
            m_date->setEnabled(enabled);
            m_date->setTappable(enabled);
            m_date->setText(m_panel->m_args.pick->inputs.value(m_inid));
        }
    }

    AppTextField* textField() const { return m_text; }

private:
    void typedText(const QString& typed) {
        ShopPickState& pick = *m_panel->m_args.pick;
        // value() gives "" for a missing key too, so contains() tells "never touched" from
        // "emptied". An unchanged text ends here and causes no redraw; the first empty text for an
        // untouched input is still stored.
        if (pick.inputs.value(m_inid) == typed && pick.inputs.contains(m_inid)) return;
        pick.inputs.insert(m_inid, typed);
        m_panel->changed();
    }

    // The range counts whole days from today's midnight: days_min 2 and days_max 30 allow today +
    // 2 to today + 30. A missing days_min means from today on.
    void pickDate(const Json& input) {
        namespace d = shop_pick_panel_detail;
        const QDateTime today = QDateTime(QDate::currentDate(), QTime(0, 0));
        const QDateTime earliest = today.addDays(d::whole(input, "days_min"));
        std::optional<QDateTime> latest;
        // A days_max below 1 leaves the optional empty, which means no upper bound.
        if (const int most = d::whole(input, "days_max"); most >= 1) latest = today.addDays(most);
        WheelSheetArgs a;
        a.title = m_labelText;
        a.mode = WheelMode::date;
        const std::optional<QDate> stored = shopPickDate(m_panel->m_args.pick->inputs.value(m_inid));
        // A stored date that parses is where the wheel opens; with none, or with an unreadable
        // one, it opens on the earliest allowed day.
        a.initial = stored ? QDateTime(*stored, QTime(0, 0)) : earliest;
        a.minimum = earliest;
        a.maximum = latest;
        // The sheet runs on its own, and this block may be deleted by a redraw while it is open.
        // The guarded pointer turns a late confirmation into a no-op that still returns true.
        QPointer<InputBlock> self(this);
        a.onConfirm = [self](WheelValue v) -> QCoro::Task<bool> {
            if (self && v.dateTime) self->dateChosen(DateTimeWheel::formatDate(*v.dateTime));
            co_return true;
        };
        // Nobody awaits the sheet; its result arrives through onConfirm alone.
        runDetached(showDateTimeWheel(std::move(a)), QStringLiteral("shop pick date"));
    }

    void dateChosen(const QString& value) {
        ShopPickState& pick = *m_panel->m_args.pick;
        // Confirming the date that is already stored neither calls the owner nor redraws.
        if (pick.inputs.value(m_inid) == value) return;
        pick.inputs.insert(m_inid, value);
        m_panel->changed();
    }

    // Not owned. The block is a child widget of this panel.
    ShopPickPanel* m_panel;
    QString m_inid, m_type, m_labelText;
    QLabel* m_head = nullptr;
    QLabel* m_error = nullptr;
    AppTextField* m_text = nullptr;
    AppPickField* m_date = nullptr;
    std::unique_ptr<TextController> m_ctl;
    int m_maxLen = 0;
};

// ---- sections

struct ShopPickPanel::Section {
    QWidget* outer = nullptr;  // what the layout holds (an indent around tiles)
    ShopOptionTiles* tiles = nullptr;
    InputBlock* input = nullptr;
    // Cleared for all sections when a rebuild starts and set by section(); a section still false
    // at the end is removed.
    bool seen = false;
};

ShopPickPanel::ShopPickPanel(ShopPickPanelArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("shop_pick_panel"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(kGap);
    m_scroll = std::make_unique<KitAnimation>(shop_pick_panel_detail::timeNow(), 200);
    rebuild();
    // A panel drawn anew for a raised tick (the product page's) brings its first error into view too.
    if (m_args.errorTick != 0) scheduleFocus();
    // Remembers the tick already handled, so a later setArgs() with the same one does not scroll
    // again.
    m_shownTick = m_args.errorTick;
}

void ShopPickPanel::scheduleFocus() {
    // Works on the errors of the latest rebuild, so it has to be called after rebuild().
    if (m_errors.isEmpty()) return;
    QPointer<ShopPickPanel> self(this);
    // After the redraw has been laid out.
    QTimer::singleShot(0, this, [self] {
        if (self) self->bringFirstErrorIntoView();
    });
}

// Defined here because the header only forward-declares KitAnimation and Section, and the
// unique_ptr member needs the complete type to delete it.
ShopPickPanel::~ShopPickPanel() = default;

void ShopPickPanel::setArgs(ShopPickPanelArgs args) {
    m_args = std::move(args);
    // The rebuild comes before the tick check because scheduleFocus() reads m_errors, which would
    // otherwise still belong to the previous args.
    rebuild();
    // Any difference counts, not just a higher number. The tick is used up even when there are no
    // errors to scroll to.
    if (m_args.errorTick != m_shownTick) {
        m_shownTick = m_args.errorTick;
        scheduleFocus();
    }
}

// The owner is told first and may pass new args from inside the callback; the rebuild after it
// then draws with those. It is needed in any case, since the pick was edited in place and an owner
// need not call setArgs().
void ShopPickPanel::changed() {
    if (m_args.changed) m_args.changed();
    rebuild();
}

// Finds or creates the section and marks it as still in use. The reference stays good while other
// keys are added, because the map holds pointers and not the sections themselves.
ShopPickPanel::Section& ShopPickPanel::section(const QString& key) {
    std::shared_ptr<Section>& s = m_sections[key];
    if (!s) s = std::make_shared<Section>();
    s->seen = true;
    return *s;
}

// Works by mark and sweep: unmark all sections, walk the product in display order while creating
// or updating, remove the unmarked ones, then put the rest in order. Reusing widgets by key is
// what preserves focus and running colour changes.
void ShopPickPanel::rebuild() {
    namespace d = shop_pick_panel_detail;
    // A call arriving while a rebuild is under way is dropped, so the section map is not changed
    // under the outer loops. With a null pointer in the args the panel stays as it was.
    if (m_building || !m_args.detail || !m_args.specPick || !m_args.pick) return;
    m_building = true;
    const ShopProductDetail& detail = *m_args.detail;
    QMap<QString, QString>& spec = *m_args.specPick;
    ShopPickState& pick = *m_args.pick;
    for (auto& s : m_sections) s->seen = false;
    m_order.clear();
    QStringList shown;
    const std::optional<QString> resolved = shopPickSkuId(detail, spec);
    // While the dimensions do not resolve to a SKU, "0" stands in for the group lookup, and the
    // error list below stays empty even when errors are to be shown.
    const QString skuid = resolved.value_or(QStringLiteral("0"));
    m_errors.clear();
    if (m_args.showErrors && resolved)
        for (const auto& [key, message] : shopPickErrors(detail, skuid, pick).entries) m_errors.insert(key, message);
    const bool enabled = m_args.enabled;

    // The section owns the grid after the first call, and later calls only pass new args. The
    // indent is decided at creation, so a section key must always be used with the same indent
    // value.
    const auto tilesSection = [&](const QString& sectionKey, ShopOptionTilesArgs a, bool indent) {
        Section& s = section(sectionKey);
        if (!s.tiles) {
            s.tiles = new ShopOptionTiles(std::move(a), this);
            if (indent) {
                s.outer = new QWidget(this);
                auto* box = new QVBoxLayout(s.outer);
                box->setContentsMargins(kIndent, 0, 0, 0);
                box->addWidget(s.tiles);
            } else {
                s.outer = s.tiles;
            }
        } else {
            s.tiles->setArgs(std::move(a));
        }
        shown << sectionKey;
    };
    // Only sections entered here can be scrolled to. Dimensions and the image notice are not, as
    // they carry no error.
    const auto anchored = [&](const QString& errorKey) { m_order << errorKey; };

    // Dimensions: a value is replaced, never cleared.
    for (const Json& dim : detail.specs) {
        const QString dimid = d::text(dim, "dimid");
        ShopOptionTilesArgs a;
        a.title = d::text(dim, "name");
        for (const Json& v : d::mapsOf(dim, "values")) {
            const QString valid = d::text(v, "valid");
            a.tiles << ShopOptionTile{valid, d::text(v, "name"), QString(), shopSpecValueOk(detail, dimid, valid)};
        }
        // An unset dimension adds no count, so none of its tiles is shown as chosen.
        if (const QString picked = spec.value(dimid); !picked.isEmpty()) a.counts.insert(picked, 1);
        a.rule = {false, 1, 1, 1, ShopTileCount::portions};
        a.enabled = enabled;
        a.key = QStringLiteral("shop_pick_spec_") + dimid;
        a.keyPrefix = a.key + QLatin1Char('_');
        a.onChanged = [this, dimid](const ShopTileCounts& next) {
            // An empty map is ignored, which keeps the old value and also protects firstKey(),
            // which needs at least one entry. One key is enough because the rule above is single
            // choice.
            if (next.isEmpty() || !m_args.detail) return;
            const ShopProductDetail& dt = *m_args.detail;
            *m_args.specPick = shopSpecPick(dt, *m_args.specPick, dimid, next.firstKey());
            // Must follow the assignment above, since the SKU whose defaults are filled in is
            // resolved from the new dimension pick.
            shopPickFillDefaults(dt, shopPickSkuId(dt, *m_args.specPick).value_or(QStringLiteral("0")), *m_args.pick);
            changed();
        };
        tilesSection(QStringLiteral("spec:") + dimid, std::move(a), false);
    }

    // Shared by the SKU's own groups and those of combo items. read is called at once, so it may
    // capture the local pick reference; write is kept in the callback and must go through m_args,
    // because the owner can have replaced the args by then.
    const auto optionTiles = [&](const Json& og, const QString& title, const QString& key, const QString& errorKey,
                                 std::function<ShopTileCounts()> read, std::function<void(const ShopTileCounts&)> write) {
        ShopOptionTilesArgs a;
        a.title = title;
        for (const Json* o : shopPickOptions(og))
            a.tiles << ShopOptionTile{d::text(*o, "optid"), d::text(*o, "name"), addPriceText(detail, d::rd::at(*o, "add_price")), true};
        a.counts = read();
        a.rule = d::tileRuleOf(og);
        a.showRule = true;
        a.error = m_errors.value(errorKey);
        a.enabled = enabled;
        a.key = key;
        a.keyPrefix = key + QLatin1Char('_');
        a.onChanged = [this, write = std::move(write)](const ShopTileCounts& next) {
            write(next);
            changed();
        };
        return a;
    };

    // Option groups of the chosen SKU.
    for (const Json* group : shopPickGroups(detail, skuid)) {
        const Json& og = *group;
        const QString ogid = d::text(og, "ogid");
        const QString errorKey = QStringLiteral("og:") + ogid;
        anchored(errorKey);
        tilesSection(errorKey,
                     optionTiles(og, d::text(og, "name"), QStringLiteral("shop_pick_og_") + ogid, errorKey,
                                 [&pick, ogid] { return d::sub(pick.options, ogid); },
                                 [this, ogid](const ShopTileCounts& next) { d::put(m_args.pick->options, ogid, next); }),
                     false);
    }

    // Combo groups, then the option groups of each chosen item.
    for (const Json* combo : shopPickComboGroups(detail)) {
        const Json& cg = *combo;
        const QString cgid = d::text(cg, "cgid");
        const QString errorKey = QStringLiteral("cg:") + cgid;
        const QList<const Json*> items = shopPickItems(cg);
        ShopOptionTilesArgs a;
        a.title = d::text(cg, "name");
        for (const Json* it : items)
            a.tiles << ShopOptionTile{d::text(*it, "skuid"),
                                      d::joinNonEmpty({d::text(*it, "title"), d::text(*it, "spec_label")}, QStringLiteral(" · ")),
                                      addPriceText(detail, d::rd::at(*it, "add_price")), true};
        a.counts = d::sub(pick.comboItems, cgid);
        a.rule = d::comboRuleOf(cg);
        a.showRule = true;
        a.error = m_errors.value(errorKey);
        a.enabled = enabled;
        a.key = QStringLiteral("shop_pick_cg_") + cgid;
        a.keyPrefix = a.key + QLatin1Char('_');
        a.onChanged = [this, cgid](const ShopTileCounts& next) {
            ShopPickState& p = *m_args.pick;
            d::put(p.comboItems, cgid, next);
            // Options of an item taken off go with it.
            const QString head = cgid + QLatin1Char(':');
            for (auto it = p.comboOptions.begin(); it != p.comboOptions.end();) {
                // Keys here are cgid:skuid:ogid:optid, so field 1 is the item: for "c1:s7:g2:o5"
                // it is "s7", and the entry goes once s7 has no portions left in c1. This relies
                // on ids that contain no colon.
                const QString item = it.key().section(QLatin1Char(':'), 1, 1);
                if (it.key().startsWith(head) && next.value(item, 0) <= 0) it = p.comboOptions.erase(it);
                else ++it;
            }
            changed();
        };
        anchored(errorKey);
        tilesSection(errorKey, std::move(a), false);
        // The args were moved into the section just above, so the counts are taken from the pick
        // again.
        const ShopTileCounts portions = d::sub(pick.comboItems, cgid);
        for (const Json* item : items) {
            const Json& it = *item;
            const QString itemSku = d::text(it, "skuid");
            // Options appear only for items that hold a portion. The key has no portion number, so
            // three portions of one item share a single set of options.
            if (portions.value(itemSku, 0) <= 0) continue;
            for (const Json* itemGroup : shopPickItemGroups(it)) {
                const Json& og = *itemGroup;
                const QString ogid = d::text(og, "ogid");
                // put() and sub() add the last colon and the option id to this prefix, giving the
                // four-part keys that the combo callback above takes apart.
                const QString prefix = cgid + QLatin1Char(':') + itemSku + QLatin1Char(':') + ogid;
                const QString coKey = QStringLiteral("co:") + prefix;
                anchored(coKey);
                tilesSection(coKey,
                             optionTiles(og, d::text(it, "title") + QStringLiteral(" · ") + d::text(og, "name"),
                                         QStringLiteral("shop_pick_cg_") + cgid + QLatin1Char('_') + itemSku + QStringLiteral("_og_") + ogid,
                                         coKey, [&pick, prefix] { return d::sub(pick.comboOptions, prefix); },
                                         [this, prefix](const ShopTileCounts& next) { d::put(m_args.pick->comboOptions, prefix, next); }),
                             true);
            }
        }
    }

    // Inputs.
    for (const Json* field : shopPickInputs(detail)) {
        const Json& input = *field;
        const QString errorKey = QStringLiteral("in:") + d::text(input, "inid");
        anchored(errorKey);
        Section& s = section(errorKey);
        if (!s.input) {
            s.input = new InputBlock(this, input, this);
            s.outer = s.input;
        }
        // Also runs for a block just created, whose constructor sets neither the error nor the
        // enabled state.
        s.input->refresh(m_errors.value(errorKey), enabled);
        shown << errorKey;
    }

    // Pictures cannot be given in a pick.
    const bool hasImage = std::any_of(detail.inputs.begin(), detail.inputs.end(),
                                      [](const Json& in) { return d::text(in, "type") == QLatin1String("image"); });
    if (hasImage) {
        Section& s = section(QStringLiteral("image"));
        // This section has neither tiles nor an input block, so its outer widget tells whether it
        // was built already.
        if (!s.outer) {
            AppNoticeArgs a;
            a.icon = AppIcon::info;
            a.message = zk::tr(QStringLiteral("shopc_pick_image_skipped"));
            a.valueKey = QStringLiteral("shop_pick_image_skipped");
            s.outer = new AppNotice(std::move(a), this);
            s.outer->setObjectName(QStringLiteral("shop_pick_image_skipped"));
        }
        shown << QStringLiteral("image");
    }

    // Sections that went leave; the rest stand in display order.
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if ((*it)->seen) {
            ++it;
            continue;
        }
        if (QWidget* w = (*it)->outer) {
            m_box->removeWidget(w);
            w->hide();
            // A rebuild can run inside a callback of one of the panel's own widgets, so deletion
            // waits for the event loop. Hiding it first takes it off the screen at once.
            w->deleteLater();
        }
        it = m_sections.erase(it);
    }
    for (int i = 0; i < shown.size(); ++i) {
        // Never null: every key in shown was marked in this run and so survived the sweep.
        QWidget* w = m_sections.value(shown[i])->outer;
        // Positions before i are already right, so only misplaced widgets move. With [spec, input]
        // laid out and [spec, group, input] wanted, the group (index -1) goes in at 1 and the
        // input is then at 2 without being touched.
        if (m_box->indexOf(w) != i) {
            m_box->removeWidget(w);
            m_box->insertWidget(i, w);
        }
        // A child created after its parent is already on screen stays hidden until it is shown
        // explicitly.
        w->show();
    }
    m_building = false;
}

QWidget* ShopPickPanel::anchor(const QString& errorKey) const {
    // value() yields a null pointer for an unknown key, where operator[] would add an empty
    // section.
    const std::shared_ptr<Section> s = m_sections.value(errorKey);
    return s ? s->outer : nullptr;
}

// Searches by the grid's object name, such as "shop_pick_og_" + ogid, and not by the section key
// "og:" + ogid that anchor() takes.
ShopOptionTiles* ShopPickPanel::tiles(const QString& valueKey) const {
    for (const auto& s : m_sections)
        if (s->tiles && s->tiles->objectName() == valueKey) return s->tiles;
    return nullptr;
}

void ShopPickPanel::bringFirstErrorIntoView() {
    QWidget* target = nullptr;
    // Walks m_order because m_errors is sorted by key, which would put a "cg:" error before an
    // "og:" one that stands higher on the page.
    for (const QString& key : m_order) {
        if (!m_errors.contains(key)) continue;
        QWidget* w = anchor(key);
        if (w && w->isVisible()) {
            target = w;
            break;
        }
    }
    if (!target) return;
    QScrollArea* area = nullptr;
    // Takes the nearest scroll area among the ancestors; in a panel placed without one nothing
    // scrolls.
    for (QWidget* p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QScrollArea*>(p);
    if (!area || !area->widget()) return;
    QScrollBar* bar = area->verticalScrollBar();
    const int y = target->mapTo(area->widget(), QPoint(0, 0)).y();
    // Leaves a tenth of the visible height above the target. With y = 900 and a viewport of 600
    // the goal is 840, or 700 if the bar ends there.
    const int want = std::clamp(y - static_cast<int>(area->viewport()->height() * 0.1), bar->minimum(), bar->maximum());
    const int from = bar->value();
    if (want == from) return;
    // The scroll bar belongs to a surrounding widget and can be gone before the 200 ms are over.
    QPointer<QScrollBar> guard(bar);
    // Replacing the animation ends an earlier scroll, and the new one starts from the bar's
    // present value, so the view does not jump.
    m_scroll = std::make_unique<KitAnimation>(shop_pick_panel_detail::timeNow(), 200, [guard, from, want](double t) {
        if (guard) guard->setValue(from + static_cast<int>(std::lround((want - from) * t)));
    });
    m_scroll->animateTo(1, std::nullopt, KitAnimation::Curve::easeOut);
}

bool ShopPickPanel::scrolling() const { return m_scroll && m_scroll->isRunning(); }

QString ShopPickPanel::addPriceText(const ShopProductDetail& detail, const Json& addPrice) {
    const QString amount = shop_read::str(addPrice);
    if (amount.isEmpty() || amount == QLatin1String("0") || detail.currency.isEmpty()) return {};
    const QString shown = ShopMoney::text(amount, detail.currency);
    // An amount that cannot be shown as money gives no text at all, rather than a lone "+".
    if (shown.isEmpty()) return {};
    // A negative amount already carries its minus, so the plus is added only to the others.
    return shown.startsWith(QLatin1Char('-')) ? shown : QStringLiteral("+") + shown;
}

}  // namespace zk
