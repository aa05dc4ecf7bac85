// The frame of every field that opens a picker (select, dictionary, country,
// currency, language and location fields): the label, a prefix icon, the
// chosen value on one line with an ellipsis, the chevron while the field can
// be tapped, and an error line of at most three lines under it. With no value
// the label stands in the value's place. A tap (mouse, Space or Return) runs
// the field's open action while it is tappable.
//
// Object names: the field takes its key; "app_pick_field_label",
// "app_pick_field_icon", the value line takes textKey (default
// "app_pick_field_text"), "app_pick_field_chevron"; the error line errorKey
// (default "app_pick_field_error").
#pragma once

#include "widgets/ui/app_icons.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zk {

class ClampedLabel;
class ElidedLabel;

struct AppPickFieldArgs {
    QString key;
    QString label;
    std::optional<AppIcon> icon;
    QString textKey;
    std::optional<QString> errorText;
    QString errorKey;
};

class AppPickField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kErrorLines = 3;

    explicit AppPickField(AppPickFieldArgs args, QWidget* parent = nullptr);

    // The value's text as shown ("" shows the label in its place).
    void setText(const QString& text);
    QString text() const;
    void setLabel(const QString& label);
    void setErrorText(const std::optional<QString>& text, const QString& key = {});
    std::optional<QString> errorText() const;
    // The chevron shows and taps open only while tappable.
    void setTappable(bool tappable);
    bool tappable() const { return m_tappable; }
    bool chevronShown() const;
    // Whether the label stands in the value's place.
    bool showsEmpty() const;

protected:
    // What a tap opens.
    virtual void open() = 0;

    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sync();

    AppPickFieldArgs m_args;
    QWidget* m_box = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    ElidedLabel* m_text = nullptr;
    QLabel* m_chevron = nullptr;
    ClampedLabel* m_error = nullptr;
    bool m_tappable = true;
};

}  // namespace zk
