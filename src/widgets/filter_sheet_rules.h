// The logic of the filter sheet that drops down over list pages: the draft the
// sheet edits and hands back only on confirm, the choice groups (single or
// multiple, folded when long), and the sizes that decide its layout.
#pragma once

#include "core/rx.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zk {

// A draft copy of a page's filter. Updates after the sheet is closed change nothing.
template <typename T>
class FilterDraft {
public:
    FilterDraft(T initial, T resetValue) : m_reset(std::move(resetValue)), m_draft(std::move(initial)) {}

    const Rx<T>& draft() const { return m_draft; }
    bool isOpen() const { return m_open; }

    void update(T value) {
        if (m_open) m_draft.set(std::move(value));
    }
    // The page's empty filter; the sheet stays open.
    void reset() { update(m_reset); }
    // Closes with the draft.
    std::optional<T> confirm() {
        if (!m_open) return std::nullopt;
        m_open = false;
        return m_draft.get();
    }
    // Back, the barrier or the close arrow: no answer, the page keeps its filter.
    std::optional<T> dismiss() {
        m_open = false;
        return std::nullopt;
    }

private:
    T m_reset;
    Rx<T> m_draft;
    bool m_open = true;
};

// A choice group's options: value and label, in order.
template <typename T>
using FilterOptions = QList<std::pair<T, QString>>;

inline constexpr int kFilterFoldLimit = 6;

inline bool filterChoiceFoldable(int optionCount, int limit = kFilterFoldLimit) { return optionCount > limit; }

// Unfolded at the start exactly when an option beyond the first limit is
// chosen, so a chosen option never hides.
template <typename T, typename Selected>
bool filterChoiceStartsOpen(const FilterOptions<T>& options, Selected isSelected, int limit = kFilterFoldLimit) {
    for (int i = limit; i < options.size(); ++i) {
        if (isSelected(options.at(i).first)) return true;
    }
    return false;
}

// How many options show.
inline int filterChoiceShown(int optionCount, bool open, int limit = kFilterFoldLimit) {
    return filterChoiceFoldable(optionCount, limit) && !open ? limit : optionCount;
}

// Single choice: the value to report, none when the chosen chip is tapped
// again (a single choice is not cleared by tapping).
template <typename T>
std::optional<T> filterChoiceTap(const std::optional<T>& value, const T& tapped) {
    if (value && *value == tapped) return std::nullopt;
    return tapped;
}

// Multiple choice: the new list in the options' order with the tapped value
// flipped; chosen values that are not options drop out.
template <typename T>
QList<T> filterChoiceTap(const FilterOptions<T>& options, const QList<T>& values, const T& tapped) {
    QList<T> out;
    for (const auto& [v, label] : options) {
        const bool chosen = values.contains(v);
        if (v == tapped ? !chosen : chosen) out.append(v);
    }
    return out;
}

// Sheet sizes, with textScale the factor applied to font sizes.
struct FilterSheetSizes {
    // 0.85 of the window, but above an on-screen keyboard.
    static double maxHeight(double windowHeight, double keyboardInset);
    // Header, footer and dividers: max(48, 1.5 s(16)) + 8 + (max(46, 1.5 s(14) + 16) + 24) + 2.
    static double fixedHeight(double textScale);
    // Header and buttons stay put (only the body scrolls) when there is room
    // for them and 96 of body; otherwise everything scrolls together.
    static bool fixedFrame(double maxHeight, double topInset, double textScale);
};

// The two typed boxes of a range input. When the sheet rebuilds the input with
// new bounds, a box whose text differs takes the bound (none as ""), so a reset
// empties it; a box already equal is left alone, keeping its caret.
class FilterRangeTexts {
public:
    FilterRangeTexts(const std::optional<QString>& low, const std::optional<QString>& high)
        : m_low(low.value_or(QString())), m_high(high.value_or(QString())) {}
    TextController& low() { return m_low; }
    TextController& high() { return m_high; }
    void follow(const std::optional<QString>& low, const std::optional<QString>& high) {
        if (m_low.value() != low.value_or(QString())) m_low.setText(low.value_or(QString()));
        if (m_high.value() != high.value_or(QString())) m_high.setText(high.value_or(QString()));
    }

private:
    TextController m_low;
    TextController m_high;
};

// The range input's two boxes side by side (else stacked).
bool filterRangeSideBySide(double availableWidth, double textScale, bool tapMode);

// Chips per row of a chip grid: from perRow down while the cell is narrower
// than three text units plus 16, never below 1.
int filterChipColumns(double availableWidth, int perRow, double textScale);
// The width each chip gets in that grid.
double filterChipWidth(double availableWidth, int columns);

}  // namespace zk
