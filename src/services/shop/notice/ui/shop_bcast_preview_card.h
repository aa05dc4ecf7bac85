// A shop broadcast as buyers see it: the title (at most three lines) over the
// body, each replaced by a faint "not set" when empty, and optionally the
// translation bar under the body. The buyer's broadcast page and the staff
// pages that preview a broadcast before it goes out draw it alike.
//
// Object names: "shop_bcast_preview", "shop_bcast_preview_title",
// "shop_bcast_preview_body", "shop_bcast_preview_tr".
#pragma once

#include "widgets/ui/app_form_card.h"

namespace zk {

class ClampedLabel;

struct ShopBcastPreviewArgs {
    QString title;
    QString body;
    bool showTr = false;
    QWidget* trBar = nullptr;  // taken over; shown only with showTr
};

class ShopBcastPreviewCard : public AppFormCard {
    Q_OBJECT
public:
    explicit ShopBcastPreviewCard(ShopBcastPreviewArgs args, QWidget* parent = nullptr);

    ClampedLabel* titleLabel() const { return m_title; }
    ClampedLabel* bodyLabel() const { return m_body; }

private:
    ClampedLabel* m_title;
    ClampedLabel* m_body;
};

}  // namespace zk
