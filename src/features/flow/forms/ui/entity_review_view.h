// The body of a legal-entity review's instance page: the entity's details, the
// applicant's verified identity, the server's duplicate findings and every
// licence and authorisation document, and the approve gate they make, handed
// to the page after the frame. Each document is a private tile that owns its
// one buffer: a tile that goes (a reload, a retry, the view closing) zero-fills
// it, and bytes landing after it went are zeroed at once. While the view
// exists it holds the window's secure mode. Duplicates are shown, never
// blocked: the reviewer decides. The view's first body shows its notices and
// the entity's details at once and the rest (identity, findings, documents)
// on the turn after; a body made anew has all of it at once. A document shown,
// failed or fetched again changes its own cell, not the body.
//
// Object names: "entity_review_closed", "entity_watch_notice",
// "entity_review_loading", "entity_review_error", "entity_review_retry",
// "entity_dup_notice", "entity_img_<slot>" (the tile), "entity_img_none_<slot>",
// "entity_img_failed_<slot>", "entity_img_retry_<slot>", "entity_viewer".
#pragma once

#include "features/flow/forms/ui/doc_review_frame.h"
#include "features/flow/forms/ui/doc_review_tiles.h"
#include "features/flow/forms/entity_review_model.h"
#include "features/flow/forms/flow_form_ports.h"
#include "widgets/part_builder.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class DictService;
class FlowDetailHost;
class ShopPrivateImage;

class EntityReviewView : public QWidget {
    Q_OBJECT
public:
    // dicts names entity kinds and document types; may be null.
    EntityReviewView(EntityReviewModel* model, FlowDetailHost& host, const FlowSecureHold& hold, DictService* dicts,
                     QWidget* parent = nullptr);
    ~EntityReviewView() override;

    EntityReviewModel& model() const { return *m_model; }
    ShopPrivateImage* tile(const QString& slot) const;

private:
    void rebuild();
    // The body on screen told of a change: its documents' cells follow, or it is made anew.
    void changed();
    void gate();
    QWidget* content();
    // The part below the first screen: into col, or into the first body's place for it on its turn.
    void fillLower(QVBoxLayout* col);
    void fillLowerNow();
    // A document's cell, kept to be made anew alone (documentCell) when its picture changes.
    QWidget* document(const QString& slot);
    QWidget* documentCell(const QString& slot);

    EntityReviewModel* m_model;
    FlowDetailHost& m_host;
    DictService* m_dicts;
    std::function<void()> m_release;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    DocReviewTiles<QString> m_tiles;
    DocReviewCells<QString> m_cells;
    DocReviewBodyState m_shown;  // what the body on screen was made for
    bool m_starting = false;
    bool m_firstBody = true;
    QPointer<QWidget> m_lower;  // the first body's place for its lower part, until it comes
    PartBuilder m_lowerTurn{this};
};

}  // namespace zk
