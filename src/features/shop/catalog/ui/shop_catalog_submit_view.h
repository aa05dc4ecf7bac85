// The submit-to-catalogue page: by precedence the feature-off panel, the
// refusal, the not-submittable state, the busy logo or error, or the form
// (notices, the texts card, the description rows, the barcodes card); the
// acknowledgement and the submit button below.
//
// Object names: "shopcat_submit_page", "shopcat_submit_off", "shopcat_submit_forbidden",
// "shopcat_submit_no_live", "shopcat_submit_loading", "shopcat_submit_error",
// "shopcat_submit_body", "shopcat_submit_error_inline", "shopcat_submit_notice",
// "shopcat_submit_draft_ahead", "shopcat_submit_review", "shopcat_submit_top_err",
// "shopcat_submit_title_<lang>", "shopcat_submit_subtitle_<lang>", "shopcat_submit_text_hint",
// "shopcat_submit_desc_<lang>", "shopcat_submit_desc_err", "shopcat_submit_bc_<skuid>",
// "shopcat_submit_ack", "shopcat_submit_go".
#pragma once

#include "core/clock.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace zk {

class ShopCatalogSubmitController;

class ShopCatalogSubmitView : public QWidget {
    Q_OBJECT
public:
    ShopCatalogSubmitView(ShopCatalogSubmitController& controller, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();
    QWidget* form();

    ShopCatalogSubmitController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_bottom = nullptr;
    QCheckBox* m_ack = nullptr;
    QPushButton* m_go = nullptr;
    QString m_bodyKey;
};

}  // namespace zk
