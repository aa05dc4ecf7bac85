// The form field for choosing from a flat list or a tree of options, and the
// pickers it opens: a short flat list (at most 8 leaves) in the select sheet,
// anything else on the pick page, whose controller lives in the registry
// under a free "select-pick" tag for as long as the page is open.
//
// Object names: the field takes keyPrefix + "field" unless key is given; the
// sheet and page keys follow keyPrefix (app_select_sheet.h, app_select_pick_page.h).
#pragma once

#include "core/registry.h"
#include "core/uncaught_error.h"
#include "routing/ui/pick_page.h"
#include "widgets/app_select_option.h"
#include "widgets/app_select_pick_controller.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_pick_page.h"
#include "widgets/ui/app_select_sheet.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

namespace select_field_detail {

template <typename T>
std::vector<AppSelectRowView> rowViews(const std::vector<AppSelectRow<T>>& rows) {
    std::vector<AppSelectRowView> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back({selectValueText(r.value), r.label, r.subtitle, r.depth, r.group});
    return out;
}

template <typename T>
std::vector<AppSelectRowView> optionViews(const AppSelectOptions<T>& options) {
    std::vector<AppSelectRowView> out;
    out.reserve(options.size());
    for (const auto& o : options) out.push_back({selectValueText(o.value), o.label, o.subtitle, 0, false});
    return out;
}

template <typename T>
std::optional<AppSelectOption<T>> leafOf(const AppSelectOptions<T>& options, const T& value) {
    const auto path = selectPath(options, value);
    if (path.empty()) return std::nullopt;
    return *path.back();
}

template <typename T>
QSet<QString> textSet(const QList<T>& values) {
    QSet<QString> out;
    for (const T& v : values) out.insert(selectValueText(v));
    return out;
}

}  // namespace select_field_detail

// The pick page over controller (it outlives the page): single choice closes
// the page with the tapped value (T), multiple choice toggles and the done
// action closes it with the chosen QList<T>. extraWatch adds what else the
// rows depend on (a dictionary's revision).
template <typename T, typename C = AppSelectPickController<T>>
AppSelectPickScaffold* makeSelectPickPage(C& controller,
                                          std::function<void(QObject*, std::function<void()>)> extraWatch = {}) {
    C* c = &controller;
    auto shown = std::make_shared<std::vector<AppSelectRow<T>>>();
    AppSelectPickBinding b;
    b.keyPrefix = c->keyPrefix();
    b.title = c->title();
    b.searchHint = c->searchHint();
    b.multi = c->multi();
    if (c->value()) b.selectedId = selectValueText(*c->value());
    b.rows = [c, shown] {
        *shown = c->rows();
        return select_field_detail::rowViews(*shown);
    };
    b.checked = [c, shown](const std::vector<AppSelectRowView>&) {
        // The ticks by a set of the chosen values: thousands of rows, hundreds chosen.
        const QSet<QString> on = select_detail::valueTexts(c->selected().get());
        QList<bool> out;
        out.reserve(qsizetype(shown->size()));
        for (const auto& r : *shown) out.append(!r.group && on.contains(selectValueText(r.value)));
        return out;
    };
    b.canDone = [c] { return c->canDone(); };
    b.onSearch = [c](const QString& text) { c->onSearch(text); };
    b.onPick = [c, shown](int row) {
        if (row < 0 || row >= int(shown->size())) return;
        const T value = (*shown)[std::size_t(row)].value;
        if (c->multi()) {
            c->toggle(value);
        } else {
            AppSelectPickScaffold::closePage(std::any(value));
        }
    };
    b.onDone = [c] { AppSelectPickScaffold::closePage(std::any(QList<T>(c->selected().get()))); };
    b.watch = [c, extraWatch](QObject* ctx, std::function<void()> changed) {
        c->selected().changes(ctx, [changed](const QList<T>&) { changed(); });
        if (extraWatch) extraWatch(ctx, changed);
    };
    return new AppSelectPickScaffold(std::move(b));
}

// The select sheet over options; answers the tapped option, none when dismissed.
template <typename T>
QCoro::Task<std::optional<AppSelectOption<T>>> showAppSelectSheet(
    std::function<AppSelectOptions<T>()> source, std::optional<T> value, QString title, QString keyPrefix,
    std::function<void(QObject*, std::function<void()>)> watch = {}) {
    AppSelectSheetArgs args;
    args.title = std::move(title);
    args.keyPrefix = std::move(keyPrefix);
    args.source = [source] { return select_field_detail::optionViews(source()); };
    if (value) args.selectedId = selectValueText(*value);
    args.watch = std::move(watch);
    const std::optional<QString> id = co_await AppSelectSheet::open(std::move(args));
    if (!id) co_return std::nullopt;
    for (const auto& o : source()) {
        if (selectValueText(o.value) == *id) co_return o;
    }
    co_return std::nullopt;
}

// One option: the sheet for short flat lists, else the pick page in single mode.
template <typename T>
QCoro::Task<std::optional<AppSelectOption<T>>> pickSelectOption(QWidget* context, QString keyPrefix,
                                                                 AppSelectOptions<T> options, QString title,
                                                                 std::optional<T> value,
                                                                 std::optional<QString> searchHint = std::nullopt) {
    if (options.empty()) co_return std::nullopt;
    if (selectUseSheet(options)) {
        std::function<AppSelectOptions<T>()> source = [options] { return options; };
        co_return co_await showAppSelectSheet<T>(std::move(source), std::move(value), std::move(title),
                                                  std::move(keyPrefix));
    }
    Q_UNUSED(context);
    using C = AppSelectPickController<T>;
    Registry* scopes = kitPort(kitPorts().routeScopes);
    if (!scopes) co_return std::nullopt;
    typename C::Options o;
    o.searchHint = std::move(searchHint);
    o.value = std::move(value);
    QString tag;
    auto* controller = putPickController(
        *scopes, std::make_unique<C>(std::move(keyPrefix), C::fixed(options), std::move(title), std::move(o)),
        selectPickTagBase(), tag);
    QWidget* page = makeSelectPickPage<T>(*controller);
    const std::optional<T> picked = co_await pushPickPage<T, C>(*scopes, controller, page, tag);
    if (!picked) co_return std::nullopt;
    co_return select_field_detail::leafOf(options, *picked);
}

// Several options on the pick page; none after back (or for no options).
template <typename T>
QCoro::Task<std::optional<QList<T>>> pickSelectOptions(QWidget* context, QString keyPrefix,
                                                       AppSelectOptions<T> options, QString title, QList<T> values,
                                                       std::optional<QString> searchHint = std::nullopt) {
    Q_UNUSED(context);
    if (options.empty()) co_return std::nullopt;
    using C = AppSelectPickController<T>;
    Registry* scopes = kitPort(kitPorts().routeScopes);
    if (!scopes) co_return std::nullopt;
    typename C::Options o;
    o.multi = true;
    o.searchHint = std::move(searchHint);
    o.values = selectLeafValues(options, values);
    QString tag;
    auto made = std::make_unique<C>(std::move(keyPrefix), C::fixed(std::move(options)), std::move(title), std::move(o));
    auto* controller = putPickController(*scopes, std::move(made), selectPickTagBase(), tag);
    QWidget* page = makeSelectPickPage<T>(*controller);
    co_return co_await pushPickPage<QList<T>, C>(*scopes, controller, page, tag);
}

template <typename T>
struct AppSelectFieldArgs {
    AppSelectOptions<T> options;
    std::optional<T> value;
    std::function<void(const T&)> onChanged;  // none: read-only
    bool multi = false;
    QList<T> values;
    std::function<void(const QList<T>&)> onChangedMulti;  // none: read-only
    // Replace the built-in pickers.
    std::function<QCoro::Task<std::optional<QList<T>>>(QWidget*)> pickMulti;
    std::function<QCoro::Task<std::optional<T>>(QWidget*)> pickOne;
    QString label;
    std::optional<AppIcon> icon;
    bool enabled = true;
    std::optional<QString> errorText;
    QString errorKey;
    std::optional<QString> sheetTitle;  // default: the label
    std::optional<QString> searchHint;
    QString keyPrefix;
    QString key;  // default keyPrefix + "field"
};

template <typename T>
class AppSelectField : public AppPickField {
public:
    explicit AppSelectField(AppSelectFieldArgs<T> args, QWidget* parent = nullptr)
        : AppPickField(frameArgs(args), parent), m_args(std::move(args)) {
        sync();
    }

    const AppSelectFieldArgs<T>& args() const { return m_args; }
    // The page rebuilt the field with new arguments.
    void setArgs(AppSelectFieldArgs<T> args) {
        m_args = std::move(args);
        setLabel(m_args.label);
        setErrorText(m_args.errorText, m_args.errorKey);
        sync();
    }

    // "Asia / China"; in multiple mode the found values' paths joined by ", ".
    static QString shownText(const AppSelectFieldArgs<T>& a) {
        if (!a.multi) return a.value ? selectPathText(a.options, *a.value) : QString();
        return selectPathTexts(a.options, a.values).join(QStringLiteral(", "));
    }
    bool canTap() const {
        return m_args.enabled && (m_args.multi ? bool(m_args.onChangedMulti) : bool(m_args.onChanged));
    }

    // The pick as a tap runs it; done when the choice was taken.
    QCoro::Task<> pick() { return m_args.multi ? openMulti() : openOne(); }

protected:
    void open() override { runDetached(pick(), QStringLiteral("select field")); }

private:
    static AppPickFieldArgs frameArgs(const AppSelectFieldArgs<T>& a) {
        AppPickFieldArgs f;
        f.key = a.key.isEmpty() ? a.keyPrefix + QStringLiteral("field") : a.key;
        f.label = a.label;
        f.icon = a.icon;
        f.errorText = a.errorText;
        f.errorKey = a.errorKey;
        return f;
    }
    void sync() {
        setText(shownText(m_args));
        setTappable(canTap());
    }
    QString title() const { return m_args.sheetTitle.value_or(m_args.label); }

    QCoro::Task<> openOne() {
        QPointer<AppPickField> guard = this;
        std::optional<T> picked;
        if (m_args.pickOne) {
            auto task = m_args.pickOne(this);
            picked = co_await task;
        } else {
            const auto option = co_await pickSelectOption<T>(this, m_args.keyPrefix, m_args.options, title(),
                                                             m_args.value, m_args.searchHint);
            if (option) picked = option->value;
        }
        if (!guard || !picked) co_return;
        if (m_args.value && *m_args.value == *picked) co_return;
        // A copy: the owner may hand the field new arguments from inside it.
        if (const auto onChanged = m_args.onChanged) onChanged(*picked);
    }

    QCoro::Task<> openMulti() {
        QPointer<AppPickField> guard = this;
        std::optional<QList<T>> picked;
        QList<T> current;
        if (m_args.pickMulti) {
            auto task = m_args.pickMulti(this);
            picked = co_await task;
            current = m_args.values;
        } else {
            current = selectLeafValues(m_args.options, m_args.values);
            picked = co_await pickSelectOptions<T>(this, m_args.keyPrefix, m_args.options, title(), m_args.values,
                                                   m_args.searchHint);
        }
        // A multiple pick never clears every choice.
        if (!guard || !picked || picked->isEmpty()) co_return;
        if (select_field_detail::textSet(*picked) == select_field_detail::textSet(current)) co_return;
        if (const auto onChanged = m_args.onChangedMulti) onChanged(*picked);
    }

    AppSelectFieldArgs<T> m_args;
};

}  // namespace zk
