// The state of the full-page picker for option lists and trees: registered in
// the registry under a free tag (routing/pick_routes.h) for as long as its
// page is open. Single mode picks one leaf; multiple mode ticks leaves and
// keeps the initially chosen ones pinned at the top with their whole path.
#pragma once

#include "core/registry.h"
#include "core/rx.h"
#include "widgets/app_select_option.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

template <typename T>
class AppSelectPickController : public Lifecycle {
public:
    // Asked again on every rebuild, so a source over live data keeps the page
    // current. It hands out a shared list: a keystroke copies no tree.
    using Source = std::function<std::shared_ptr<const AppSelectOptions<T>>()>;

    // A source over a list that does not change.
    static Source fixed(AppSelectOptions<T> options) {
        auto held = std::make_shared<const AppSelectOptions<T>>(std::move(options));
        return [held] { return held; };
    }

    struct Options {
        bool multi = false;
        std::optional<QString> searchHint;
        std::optional<T> value;  // preselected in single mode
        QList<T> values;         // chosen in multiple mode
    };

    AppSelectPickController(QString keyPrefix, Source source, QString title, Options options = {})
        : m_keyPrefix(std::move(keyPrefix)),
          m_source(std::move(source)),
          m_title(std::move(title)),
          m_searchHint(std::move(options.searchHint)),
          m_value(std::move(options.value)),
          m_multi(options.multi),
          m_initial(options.values),
          m_selected(std::move(options.values)) {}
    ~AppSelectPickController() override = default;

    const QString& keyPrefix() const { return m_keyPrefix; }
    const QString& title() const { return m_title; }
    const std::optional<QString>& searchHint() const { return m_searchHint; }
    const std::optional<T>& value() const { return m_value; }
    bool multi() const { return m_multi; }
    const QList<T>& initial() const { return m_initial; }
    const Rx<QList<T>>& selected() const { return m_selected; }
    const Rx<QString>& query() const { return m_query; }
    // The present options; never null.
    std::shared_ptr<const AppSelectOptions<T>> source() const {
        auto options = m_source ? m_source() : nullptr;
        return options ? options : std::make_shared<const AppSelectOptions<T>>();
    }

    bool canDone() const { return !m_selected.get().isEmpty(); }
    bool isChecked(const T& value) const { return m_selected.get().contains(value); }
    // Stores and answers the trimmed text.
    QString onSearch(const QString& text) {
        m_query.set(text.trimmed());
        return m_query.get();
    }

    // The rows to show for the present query. In multiple mode the initial
    // choices come first, each as one flat row labelled with its path, and are
    // taken out of the tree below (groups left empty go too).
    std::vector<AppSelectRow<T>> rows() const {
        const auto held = source();
        const AppSelectOptions<T>& options = *held;
        if (!m_multi || m_initial.isEmpty()) return selectPickRows(options, m_query.get());
        // One walk finds every initial choice's path, and the tree below skips them by a set:
        // a long choice over a large tree stays linear.
        const auto paths = select_detail::leafPathTexts(options, m_initial);
        AppSelectOptions<T> pinned;
        QSet<QString> pinnedTexts;
        for (const T& v : m_initial) {
            const QString text = selectValueText(v);
            const auto it = paths.constFind(text);
            if (it == paths.constEnd()) continue;
            pinnedTexts.insert(text);
            pinned.push_back(AppSelectOption<T>{v, it->labels, it->subtitle, {}, {}});
        }
        std::vector<AppSelectRow<T>> out;
        out.reserve(pinned.size() + select_detail::countOptions(options));
        select_detail::RowMatcher matcher(m_query.get().trimmed().toLower());
        select_detail::walkRows(pinned, matcher, false, 0, out);
        select_detail::walkRows(options, matcher, false, 0, out, &pinnedTexts);
        return out;
    }

    // Unticks a chosen value; ticks another at the end; an initial choice ticked
    // again goes back to its initial place among the initial choices, ahead of
    // values picked later.
    void toggle(const T& value) {
        QList<T> now = m_selected.get();
        if (now.contains(value)) {
            now.removeAll(value);
            m_selected.set(std::move(now));
            return;
        }
        if (!m_initial.contains(value)) {
            now.append(value);
            m_selected.set(std::move(now));
            return;
        }
        now.append(value);
        QList<T> rebuilt;
        for (const T& v : m_initial) {
            if (now.contains(v) && !rebuilt.contains(v)) rebuilt.append(v);
        }
        for (const T& v : now) {
            if (!m_initial.contains(v) && !rebuilt.contains(v)) rebuilt.append(v);
        }
        m_selected.set(std::move(rebuilt));
    }

private:
    QString m_keyPrefix;
    Source m_source;
    QString m_title;
    std::optional<QString> m_searchHint;
    std::optional<T> m_value;
    bool m_multi;
    const QList<T> m_initial;
    Rx<QList<T>> m_selected;
    Rx<QString> m_query;
};

// The registry tag base of select pick pages.
inline QString selectPickTagBase() { return QStringLiteral("select-pick"); }

}  // namespace zk
