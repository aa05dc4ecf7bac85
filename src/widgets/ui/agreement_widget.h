// Two small pieces of the sign-in and registration pages.
//
// AgreementWidget: the consent line, a check box and the text accepting the
// user agreement, the privacy policy and the service terms, with a link to
// each. It takes part in the surrounding FormScope's validation: the form does
// not validate until the box is ticked, and while it shows that error the box's
// border and the plain texts turn to the danger colour. Object names:
// "agreement_widget", "agreement_check", "agreement_read",
// "agreement_user_agreement", "agreement_privacy_policy",
// "agreement_service_terms", "agreement_login_used".
//
// AuthFieldBox: one field of those pages centred at their field width.
// Object name: "auth_field_box".
#pragma once

#include "core/rx.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;

namespace zk {

class FormScope;

struct AgreementWidgetArgs {
    int width = 300;
    // Opens an address in the external browser; none: the desktop's handler.
    std::function<void(const QUrl&)> openUrl;
};

class AgreementWidget : public QWidget {
    Q_OBJECT
public:
    // accepted: the page's flag (must outlive the widget).
    explicit AgreementWidget(Rx<bool>& accepted, AgreementWidgetArgs args = {}, QWidget* parent = nullptr);

    // The address of a link target: the API address of path in the present
    // language, "https" on a secure server and "http" otherwise.
    static QUrl linkUrl(const QString& path);
    void openUrl(const QString& path) const;

    // What the form's check does: the error shows until the box is ticked.
    bool validate();
    bool showsError() const { return m_error; }
    // A tap on the box or a plain text: flips the flag and validates at once.
    void toggle();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refresh();
    void findScope();

    Rx<bool>& m_accepted;
    AgreementWidgetArgs m_args;
    QCheckBox* m_check = nullptr;
    QList<QLabel*> m_plain;
    QPointer<FormScope> m_scope;
    bool m_error = false;
};

class AuthFieldBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    // field: the widget takes it.
    explicit AuthFieldBox(QWidget* field, QWidget* parent = nullptr);
};

}  // namespace zk
