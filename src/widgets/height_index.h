// Row heights with their running sums, for lists of rows of their own
// heights (the kit's row list, and anything that lays rows out itself).
#pragma once

#include <vector>

namespace zk {

// Row heights with their running sums (a Fenwick tree): the top of a row and
// the row at a height in log time; an append or a change of one height costs
// log time, an insert or removal elsewhere rebuilds the sums once; a move
// touches the sums only where a row's height differs from the one it takes
// the place of, so a row lifted over rows of its own height costs no sum.
class HeightIndex {
public:
    int size() const { return int(m_heights.size()); }
    int heightAt(int row) const { return m_heights[size_t(row)]; }
    // The sum of the heights of the rows above row (row may be size()).
    int topOf(int row) const;
    int total() const { return topOf(size()); }
    // The row that holds y (0 <= y < total()); size() below the last row, 0 above the first.
    int rowAt(int y) const;
    void set(int row, int height);
    void insert(int row, const std::vector<int>& heights);
    void remove(int first, int count);
    void assign(std::vector<int> heights);
    // Rows first..first+count-1 go before row `before`, numbered as before the
    // move (as a model's rowsMoved tells it); a move onto itself does nothing.
    void move(int first, int count, int before);

private:
    void rebuild();
    void add(int row, int delta);
    std::vector<int> m_heights;
    std::vector<int> m_tree;  // 1-based
};

}  // namespace zk
