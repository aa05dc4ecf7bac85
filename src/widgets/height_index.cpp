#include "widgets/height_index.h"

#include <algorithm>

namespace zk {

int HeightIndex::topOf(int row) const {
    int sum = 0;
    for (int i = std::clamp(row, 0, size()); i > 0; i -= i & -i) sum += m_tree[size_t(i)];
    return sum;
}

int HeightIndex::rowAt(int y) const {
    if (y < 0) return 0;
    const int n = size();
    int step = 1;
    while (step * 2 <= n) step *= 2;
    int pos = 0;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && m_tree[size_t(pos + step)] <= y) {
            pos += step;
            y -= m_tree[size_t(pos)];
        }
    }
    return pos;
}

void HeightIndex::set(int row, int height) {
    const int delta = height - m_heights[size_t(row)];
    if (delta == 0) return;
    m_heights[size_t(row)] = height;
    add(row, delta);
}

void HeightIndex::add(int row, int delta) {
    for (int i = row + 1; i <= size(); i += i & -i) m_tree[size_t(i)] += delta;
}

void HeightIndex::move(int first, int count, int before) {
    const int n = size();
    if (first < 0 || count <= 0 || first + count > n || before < 0 || before > n) return;
    if (before >= first && before <= first + count) return;
    // The span that changes places: [lo, hi), its parts [lo, mid) and [mid, hi)
    // swapping sides. Row `row` then holds the height of row `row + up` (for
    // row < split) or of row `row - down` (from split on) before the move.
    const int lo = std::min(first, before);
    const int hi = std::max(first + count, before);
    const int mid = before < first ? first : first + count;
    const int up = mid - lo;
    const int down = hi - mid;
    const int split = lo + down;
    const int* h = m_heights.data();
    // Counted without branches first: in the usual list (rows of one height)
    // nothing differs and the sums stay as they are.
    int changed = 0;
    for (int row = lo; row < split; ++row) changed += h[row + up] != h[row];
    for (int row = split; row < hi; ++row) changed += h[row - down] != h[row];
    // Past about n / log n changed rows one rebuild is cheaper than the updates.
    int log = 1;
    for (int k = n; k > 1; k /= 2) ++log;
    const bool rebuildAll = changed > n / log;
    if (changed > 0 && !rebuildAll) {
        for (int row = lo; row < hi; ++row) {
            const int delta = h[row < split ? row + up : row - down] - h[row];
            if (delta != 0) add(row, delta);
        }
    }
    std::rotate(m_heights.begin() + lo, m_heights.begin() + mid, m_heights.begin() + hi);
    if (rebuildAll) rebuild();
}

void HeightIndex::insert(int row, const std::vector<int>& heights) {
    if (row < size()) {
        m_heights.insert(m_heights.begin() + row, heights.begin(), heights.end());
        rebuild();
        return;
    }
    // At the end each new node sums the span it covers from the nodes below it.
    if (m_tree.empty()) m_tree.push_back(0);
    for (const int h : heights) {
        m_heights.push_back(h);
        const int i = size();
        m_tree.push_back(h + topOf(i - 1) - topOf(i - (i & -i)));
    }
}

void HeightIndex::remove(int first, int count) {
    count = std::min(count, size() - first);
    if (first < 0 || count <= 0) return;
    m_heights.erase(m_heights.begin() + first, m_heights.begin() + first + count);
    if (first == size()) {
        m_tree.resize(size_t(size()) + 1);  // the nodes left cover only rows still there
        return;
    }
    rebuild();
}

void HeightIndex::assign(std::vector<int> heights) {
    m_heights = std::move(heights);
    rebuild();
}

void HeightIndex::rebuild() {
    const int n = size();
    m_tree.assign(size_t(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        m_tree[size_t(i)] += m_heights[size_t(i - 1)];
        const int up = i + (i & -i);
        if (up <= n) m_tree[size_t(up)] += m_tree[size_t(i)];
    }
}

}  // namespace zk
