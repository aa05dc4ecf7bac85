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
    // The span that changes places: [lo, hi), with the rows of [lo, mid) and
    // [mid, hi) swapping sides.
    const int lo = std::min(first, before);
    const int hi = std::max(first + count, before);
    const int mid = before < first ? first : first + count;
    // Row lo + k takes the height of row `from(k)` before the move.
    const auto from = [&](int row) { return row < lo + (hi - mid) ? row + (mid - lo) : row - (hi - mid); };
    // Past this many changed rows one rebuild is cheaper than the updates.
    int budget = 1;
    for (int k = n; k > 1; k /= 2) ++budget;
    budget = std::max(1, n / budget);
    bool rebuilt = false;
    for (int row = lo; row < hi; ++row) {
        const int delta = m_heights[size_t(from(row))] - m_heights[size_t(row)];
        if (delta == 0) continue;
        if (--budget < 0) {
            rebuilt = true;
            break;
        }
        add(row, delta);
    }
    std::rotate(m_heights.begin() + lo, m_heights.begin() + mid, m_heights.begin() + hi);
    if (rebuilt) rebuild();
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
