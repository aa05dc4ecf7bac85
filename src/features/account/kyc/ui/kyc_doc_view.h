// "/main/identity_doc": the issuing country and type, both sides' photos, the
// four details and the save button.
//
// Object names: "kyc_doc_view", "kyc_country_field", "kyc_doctype_field",
// "kyc_doctype_hint", "kyc_photo_front", "kyc_photo_back", "kyc_doc_name",
// "kyc_doc_idno", "kyc_doc_birthday", "kyc_doc_expire", "kyc_date_birthday",
// "kyc_date_expire", "kyc_doc_error", "kyc_doc_save"; the type's option rows
// take the prefix "kyc_doctype_".
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class KycDocController;

// One side's tile: a spinner while busy, else the picked photo covering it,
// else an add-photo glyph over its label.
class KycPhotoTile : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString label;
        QImage picture;
        bool busy = false;
        bool enabled = true;  // false: drawn muted
        bool tappable = true;
    };
    KycPhotoTile(State state, std::function<void()> onTap, QWidget* parent = nullptr);
    const State& state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    State m_state;
    std::function<void()> m_onTap;
};

class KycDocView : public QWidget {
    Q_OBJECT
public:
    explicit KycDocView(KycDocController& controller, QWidget* parent = nullptr);
    ~KycDocView() override;

private:
    void rebuild();
    // The error notice alone, so the fields keep the messages a save showed.
    void syncError();
    QWidget* form(QWidget* owner);

    KycDocController& m_controller;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_errorBox = nullptr;
};

}  // namespace zk
