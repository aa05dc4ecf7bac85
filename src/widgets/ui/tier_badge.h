// The round mark on the user's avatar and the "My" page showing the kind of
// account, its level and whether it is a professional one. When there is
// nothing to show the badge is hidden and takes no space.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace zk {

enum class AccountType { undefined, personal, group, company, merchant };

// The server's account type numbers.
int accountTypeCode(AccountType type);
// undefined for a code matching no type.
AccountType accountTypeOf(int code);

class TierBadge : public QWidget {
    Q_OBJECT
public:
    TierBadge(int type, int rank, bool pro, int size = 24, QWidget* parent = nullptr);

    // rank clamped to 1 … 10.
    static int level(int rank);
    static bool visible(bool pro, int rank, AccountType type);
    // 0 … 4: levels 1–2, 3–4, 5–6, 7–8, 9–10.
    static int tierOf(int rank);
    static QColor colorFor(AccountType type, int rank, bool dark);
    static QString typeLabel(AccountType type);
    static std::optional<AppIcon> iconOf(AccountType type);
    // Black at 87 % on light colours, white on dark ones.
    static QColor onColor(const QColor& color);

    AccountType type() const { return m_type; }
    int rank() const { return m_rank; }
    bool pro() const { return m_pro; }
    int badgeSize() const { return m_size; }
    // The "V" mark overhangs the badge's square; the widget's size includes it.
    int overhang() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AccountType m_type;
    int m_rank;
    bool m_pro;
    int m_size;
};

}  // namespace zk
