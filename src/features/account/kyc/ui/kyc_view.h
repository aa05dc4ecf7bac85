// "/main/identity_verify": the record's notice, its three steps, the saved
// document's summary and the one action that moves it on.
//
// Object names: "kyc_view", "kyc_loading", "kyc_load_error", "kyc_load_retry",
// "kyc_notice", "kyc_step_1" … "kyc_step_3", "kyc_summary", "kyc_edit_doc",
// "kyc_face_phone", "kyc_primary", "kyc_discard".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFormBody;
class KycController;

class KycView : public QWidget {
    Q_OBJECT
public:
    explicit KycView(KycController& controller, QWidget* parent = nullptr);
    ~KycView() override;

private:
    void rebuild();
    void ready(AppFormBody* body);

    KycController& m_controller;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
};

}  // namespace zk
