// A label that keeps its height for the last widths asked. Layouts ask a
// wrapped label's height at a few widths many times while laying it out once,
// and QLabel lays its whole text out (a selectable one its text document) for
// every question. The kept heights go when the text, wrap, interaction, font,
// margins or indent change, or on any change event (style, font, contents).
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

#include <utility>
#include <vector>

namespace zk {

class KeptHeightLabel : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int w) const override;

protected:
    void changeEvent(QEvent* e) override;
    // Drops what is kept; for subclasses that change how the text is measured.
    void forgetHeights() const { m_heights.clear(); }

private:
    static constexpr std::size_t kWidths = 8;
    mutable std::vector<std::pair<int, int>> m_heights;  // (width, height), the latest last
    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable bool m_wrap = false;
    mutable Qt::TextInteractionFlags m_flags;
    mutable int m_indent = -1;
    mutable int m_margin = 0;
};

}  // namespace zk
