// The body of an identity review's instance page: the document's details,
// its front, back and face photos and the liveness actions, and the approve
// gate they make, handed to the page after the frame. Each photo is a private
// tile that owns its one buffer: a tile that goes (a reload, a retry, the view
// closing) zero-fills it, and bytes landing after it went are zeroed at once.
// While the view exists it holds the window's secure mode. The first load makes
// one body; a photo shown, failed or fetched again changes its own cell.
//
// Object names: "admin_kyc_closed", "admin_kyc_watch_notice", "admin_kyc_loading",
// "admin_kyc_error", "admin_kyc_retry", "admin_kyc_img_<slot>" (the tile),
// "admin_kyc_img_none_<slot>", "admin_kyc_img_failed_<slot>",
// "admin_kyc_img_retry_<slot>", "admin_kyc_act_<n>", "admin_kyc_viewer".
#pragma once

#include "features/flow/forms/ui/doc_review_frame.h"
#include "features/flow/forms/ui/doc_review_tiles.h"
#include "features/flow/forms/flow_form_ports.h"
#include "features/flow/forms/kyc_review_model.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class FlowDetailHost;
class ShopPrivateImage;

class KycReviewView : public QWidget {
    Q_OBJECT
public:
    KycReviewView(KycReviewModel* model, FlowDetailHost& host, const FlowSecureHold& hold, QWidget* parent = nullptr);
    ~KycReviewView() override;

    KycReviewModel& model() const { return *m_model; }
    // The tile of a slot while it stands.
    ShopPrivateImage* tile(KycFileSlot slot) const;

private:
    void rebuild();
    // The body on screen told of a change: its pictures' cells follow, or it is made anew.
    void changed();
    void gate();
    QWidget* content();
    // A picture's cell, kept to be made anew alone (photoCell) when its picture changes.
    QWidget* photo(KycFileSlot slot, const QString& labelKey, double ratio);
    QWidget* photoCell(KycFileSlot slot, const QString& labelKey, double ratio);

    KycReviewModel* m_model;
    FlowDetailHost& m_host;
    std::function<void()> m_release;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    DocReviewTiles<KycFileSlot> m_tiles;
    DocReviewCells<KycFileSlot> m_cells;
    DocReviewBodyState m_shown;  // what the body on screen was made for
    bool m_starting = false;
};

}  // namespace zk
