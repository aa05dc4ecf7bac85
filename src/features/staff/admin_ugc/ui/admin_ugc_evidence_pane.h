// The evidence tab of the takedown console: a post id, its bundle looked up
// through the staff step-up and shown section by section (the post, its
// earlier versions, the reports, the moderation log), saved as it came or
// cleared. Server and user texts are plain text; an evidence address stays
// text. The pane holds the secure screen while it lives.
#pragma once

#include "features/staff/admin_ugc/admin_ugc_evidence_model.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace zk {

class AdminUgcApi;
class AppInlineSpinner;
class AppTextField;

class AdminUgcEvidencePane : public QWidget {
    Q_OBJECT
public:
    // The pane owns the model.
    explicit AdminUgcEvidencePane(AdminUgcEvidenceModel* model, QWidget* parent = nullptr);
    ~AdminUgcEvidencePane() override;
    AdminUgcEvidenceModel* model() const { return m_model; }

private:
    void refresh();
    void rebuildBody();
    QWidget* evidenceRows(const AdminUgcEvidence& ev);

    QPointer<AdminUgcEvidenceModel> m_model;
    AppTextField* m_field = nullptr;
    QPushButton* m_export = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    QVBoxLayout* m_body = nullptr;
    QString m_shownBody;  // what the body was built from
};

// The pane over the console's client; deps.lookup is bound to api.
QWidget* makeAdminUgcEvidencePane(std::shared_ptr<AdminUgcApi> api, AdminUgcEvidenceDeps deps, QWidget* parent = nullptr);

}  // namespace zk
