// Option trees of the select kit (select fields, pick sheets and pages,
// dictionary pickers): a node per option, only leaves selectable, and the
// functions that map values to paths, choose sheet or page and flatten a tree
// into display rows for a search.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QList>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <vector>

namespace zk {

template <typename T>
struct AppSelectOption {
    T value{};
    QString label;
    std::optional<QString> subtitle{};
    std::vector<AppSelectOption<T>> children{};
    QVariant extra{};  // the caller's own datum, carried along

    bool isLeaf() const { return children.empty(); }
};

template <typename T>
using AppSelectOptions = std::vector<AppSelectOption<T>>;

// One display row of a pick page: a group heading or a pickable leaf.
template <typename T>
struct AppSelectRow {
    T value{};
    QString label;
    std::optional<QString> subtitle;
    int depth = 0;
    bool group = false;
};

// The text form of a value (keys of rows, automation keys).
inline QString selectValueText(const QString& v) { return v; }
inline QString selectValueText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
QString selectValueText(T v) {
    if constexpr (std::is_enum_v<T>) {
        return QString::number(static_cast<std::underlying_type_t<T>>(v));
    } else {
        return QString::number(v);
    }
}

namespace select_detail {

template <typename T>
bool findPath(const AppSelectOptions<T>& options, const T& value, std::vector<const AppSelectOption<T>*>& path) {
    for (const auto& o : options) {
        if (o.isLeaf()) {
            if (o.value == value) {
                path.push_back(&o);
                return true;
            }
            continue;
        }
        path.push_back(&o);
        if (findPath(o.children, value, path)) return true;
        path.pop_back();
    }
    return false;
}

// text.toLower() written into buf, which keeps its capacity between calls: a
// search over thousands of labels allocates nothing per label.
void lowerInto(const QString& text, QString& buf);

// Plain substring search of an already trimmed, lower-cased query in
// lower-cased labels and subtitles.
class RowMatcher {
public:
    explicit RowMatcher(QString query) : m_query(std::move(query)) {}
    bool matches(const QString& label, const std::optional<QString>& subtitle) {
        if (m_query.isEmpty()) return true;
        if (contains(label)) return true;
        return subtitle && contains(*subtitle);
    }

private:
    bool contains(const QString& text) {
        if (text.size() < m_query.size()) return false;
        lowerInto(text, m_buf);
        return QStringView(m_buf).contains(m_query);
    }

    QString m_query;
    QString m_buf;
};

template <typename T>
std::size_t countOptions(const AppSelectOptions<T>& options) {
    std::size_t n = options.size();
    for (const auto& o : options) n += countOptions(o.children);
    return n;
}

// skip: leaves left out as if they were not in the tree (groups left empty go too), by
// the text form of their values.
template <typename T>
void walkRows(const AppSelectOptions<T>& options, RowMatcher& matcher, bool parentMatched, int depth,
              std::vector<AppSelectRow<T>>& out, const QSet<QString>* skip = nullptr) {
    for (const auto& o : options) {
        if (o.isLeaf() && skip && skip->contains(selectValueText(o.value))) continue;
        const bool hit = parentMatched || matcher.matches(o.label, o.subtitle);
        if (o.isLeaf()) {
            if (hit) out.push_back(AppSelectRow<T>{o.value, o.label, o.subtitle, depth, false});
            continue;
        }
        // The heading goes first and is taken back when nothing under it showed.
        out.push_back(AppSelectRow<T>{o.value, o.label, o.subtitle, depth, true});
        const std::size_t heading = out.size();
        walkRows(o.children, matcher, hit, depth + 1, out, skip);
        if (out.size() == heading) out.pop_back();
    }
}

template <typename T>
QSet<QString> valueTexts(const QList<T>& values) {
    QSet<QString> out;
    out.reserve(values.size());
    for (const T& v : values) out.insert(selectValueText(v));
    return out;
}

// What a leaf shows of its path: the labels from the top joined by " / ", and its subtitle.
struct LeafPathText {
    QString labels;
    std::optional<QString> subtitle;
};

// One walk over the tree for many values: the first leaf of each wanted value (by its
// text form), depth first, as findPath finds it. chain holds the labels above options.
template <typename T>
void leafPathTexts(const AppSelectOptions<T>& options, const QSet<QString>& wanted, QStringList& chain,
                   QHash<QString, LeafPathText>& out) {
    for (const auto& o : options) {
        if (out.size() == wanted.size()) return;
        if (o.isLeaf()) {
            QString text = selectValueText(o.value);
            if (wanted.contains(text) && !out.contains(text)) {
                chain << o.label;
                out.insert(std::move(text), LeafPathText{chain.join(QStringLiteral(" / ")), o.subtitle});
                chain.removeLast();
            }
            continue;
        }
        chain << o.label;
        leafPathTexts(o.children, wanted, chain, out);
        chain.removeLast();
    }
}

template <typename T>
QHash<QString, LeafPathText> leafPathTexts(const AppSelectOptions<T>& options, const QList<T>& values) {
    QHash<QString, LeafPathText> out;
    const QSet<QString> wanted = valueTexts(values);
    if (wanted.isEmpty()) return out;
    out.reserve(wanted.size());
    QStringList chain;
    leafPathTexts(options, wanted, chain, out);
    return out;
}

}  // namespace select_detail

// The chain from a top-level option down to the leaf with that value (groups
// never match by their own value); empty when no leaf has it. The pointers
// point into options.
template <typename T>
std::vector<const AppSelectOption<T>*> selectPath(const AppSelectOptions<T>& options, const T& value) {
    std::vector<const AppSelectOption<T>*> path;
    if (!select_detail::findPath(options, value, path)) path.clear();
    return path;
}

// The labels along selectPath joined by " / "; "" when the value names no leaf.
template <typename T>
QString selectPathText(const AppSelectOptions<T>& options, const T& value) {
    QStringList labels;
    for (const auto* o : selectPath(options, value)) labels << o->label;
    return labels.join(QStringLiteral(" / "));
}

// The values that name a leaf, in their order, first occurrence kept. One walk over
// the tree, so a long choice over a large tree stays linear.
template <typename T>
QList<T> selectLeafValues(const AppSelectOptions<T>& options, const QList<T>& values) {
    const QHash<QString, select_detail::LeafPathText> leaves = select_detail::leafPathTexts(options, values);
    QList<T> out;
    QSet<QString> seen;
    for (const T& v : values) {
        const QString text = selectValueText(v);
        if (!leaves.contains(text) || seen.contains(text)) continue;
        seen.insert(text);
        out.append(v);
    }
    return out;
}

// The selectPathText of each value that names a leaf, in selectLeafValues' order.
template <typename T>
QStringList selectPathTexts(const AppSelectOptions<T>& options, const QList<T>& values) {
    const QHash<QString, select_detail::LeafPathText> leaves = select_detail::leafPathTexts(options, values);
    QStringList out;
    QSet<QString> seen;
    for (const T& v : values) {
        const QString text = selectValueText(v);
        const auto it = leaves.constFind(text);
        if (it == leaves.constEnd() || seen.contains(text)) continue;
        seen.insert(text);
        out << it->labels;
    }
    return out;
}

// A short flat list (at most 8 options, all leaves) opens the sheet; anything
// else the full pick page.
template <typename T>
bool selectUseSheet(const AppSelectOptions<T>& options) {
    if (options.size() > 8) return false;
    for (const auto& o : options) {
        if (!o.isLeaf()) return false;
    }
    return true;
}

// The rows of a tree for a query: a leaf shows when the query is empty, when
// its label or subtitle contains it (lower case, plain substring) or when a
// group above it matched; a group heading shows just before its shown
// descendants, only when there are any.
// skip: leaves to leave out, as if the tree did not hold them.
template <typename T>
std::vector<AppSelectRow<T>> selectPickRows(const AppSelectOptions<T>& options, const QString& query,
                                            const QList<T>* skip = nullptr) {
    std::vector<AppSelectRow<T>> out;
    out.reserve(select_detail::countOptions(options));  // one allocation per search
    select_detail::RowMatcher matcher(query.trimmed().toLower());
    if (!skip) {
        select_detail::walkRows(options, matcher, false, 0, out);
        return out;
    }
    const QSet<QString> skipped = select_detail::valueTexts(*skip);
    select_detail::walkRows(options, matcher, false, 0, out, &skipped);
    return out;
}

}  // namespace zk
