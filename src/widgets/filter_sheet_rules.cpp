#include "widgets/filter_sheet_rules.h"

#include <algorithm>

namespace zk {

double FilterSheetSizes::maxHeight(double windowHeight, double keyboardInset) {
    return std::max(0.0, std::min(0.85 * windowHeight, windowHeight - keyboardInset));
}

double FilterSheetSizes::fixedHeight(double textScale) {
    const double header = std::max(48.0, 1.5 * 16 * textScale);
    const double buttons = std::max(46.0, 1.5 * 14 * textScale + 16);
    return header + 8 + (buttons + 24) + 2;
}

bool FilterSheetSizes::fixedFrame(double maxHeight, double topInset, double textScale) {
    return maxHeight - topInset >= fixedHeight(textScale) + 96;
}

bool filterRangeSideBySide(double availableWidth, double textScale, bool tapMode) {
    const double w = 13 * textScale;
    const double half = (availableWidth - w - 16) / 2;
    const double needed = 5 * w + 16 + (tapMode ? 40 : 0);
    return half >= needed;
}

int filterChipColumns(double availableWidth, int perRow, double textScale) {
    const double minCell = 3 * 13 * textScale + 16;
    int n = std::max(1, perRow);
    while (n >= 2 && (availableWidth - (n - 1) * 8.0) / n < minCell) --n;
    return n;
}

double filterChipWidth(double availableWidth, int columns) {
    const int n = std::max(1, columns);
    const double cell = (availableWidth - (n - 1) * 8.0) / n;
    return std::clamp(cell - 0.01, 0.0, std::max(0.0, availableWidth));
}

}  // namespace zk
