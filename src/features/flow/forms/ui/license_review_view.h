// The body of a shop business-licence review's instance page: the licence's
// data and its images, and the approve gate they make, handed to the page
// after the frame. Each image is a private tile that owns its one buffer and
// zero-fills it when it goes (see the identity review). While the view exists
// it holds the window's secure mode. The first load makes one body; an image
// shown, failed or fetched again changes its own cell.
//
// Object names: "shoplic_review_closed", "shoplic_watch_notice",
// "shoplic_review_loading", "shoplic_review_error", "shoplic_review_retry",
// "shoplic_img_<slot>" (the tile), "shoplic_img_none", "shoplic_img_failed_<slot>",
// "shoplic_img_retry_<slot>", "shoplic_viewer".
#pragma once

#include "features/flow/forms/ui/doc_review_frame.h"
#include "features/flow/forms/ui/doc_review_tiles.h"
#include "features/flow/forms/flow_form_ports.h"
#include "features/flow/forms/license_review_model.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class FlowDetailHost;
class ShopPrivateImage;

class LicenseReviewView : public QWidget {
    Q_OBJECT
public:
    LicenseReviewView(LicenseReviewModel* model, FlowDetailHost& host, const FlowSecureHold& hold, QWidget* parent = nullptr);
    ~LicenseReviewView() override;

    LicenseReviewModel& model() const { return *m_model; }
    ShopPrivateImage* tile(int slot) const;

private:
    void rebuild();
    // The body on screen told of a change: its pictures' cells follow, or it is made anew.
    void changed();
    void gate();
    QWidget* content();
    // A picture's cell, kept to be made anew alone (photoCell) when its picture changes.
    QWidget* photo(int n, int slot);
    QWidget* photoCell(int n, int slot);

    LicenseReviewModel* m_model;
    FlowDetailHost& m_host;
    std::function<void()> m_release;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    DocReviewTiles<int> m_tiles;
    DocReviewCells<int> m_cells;
    DocReviewBodyState m_shown;  // what the body on screen was made for
    bool m_starting = false;
};

}  // namespace zk
