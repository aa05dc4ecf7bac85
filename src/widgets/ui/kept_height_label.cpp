/*
 * Answers repeated height questions from a short list of widths, after checking that what the
 * heights depend on is unchanged.
 */
#include "widgets/ui/kept_height_label.h"

namespace zk {

int KeptHeightLabel::heightForWidth(int w) const {
    const QMargins margins = contentsMargins();
    // Compared on each call, since QLabel's setters are not virtual and setText sends no change
    // event.
    if (text() != m_text || wordWrap() != m_wrap || textInteractionFlags() != m_flags || font() != m_font ||
        margins != m_margins || indent() != m_indent || margin() != m_margin) {
        m_heights.clear();
        m_text = text();
        m_wrap = wordWrap();
        m_flags = textInteractionFlags();
        m_font = font();
        m_margins = margins;
        m_indent = indent();
        m_margin = margin();
    }
    for (const auto& [width, height] : m_heights)
        if (width == w) return height;
    const int h = QLabel::heightForWidth(w);
    // A ninth width pushes out the oldest entry; a hit does not renew an entry's place.
    if (m_heights.size() >= kWidths) m_heights.erase(m_heights.begin());
    m_heights.emplace_back(w, h);
    return h;
}

void KeptHeightLabel::changeEvent(QEvent* e) {
    // Cleared first, so a height asked for during the base handling is measured anew.
    m_heights.clear();
    QLabel::changeEvent(e);
}

}  // namespace zk
