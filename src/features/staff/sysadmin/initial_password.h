// The first password of a staff account (at creation and at a reset): one
// drawn on the device, or one the administrator types, checked by the app's
// password rules. Both texts are zero-filled when they are replaced or go.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class InitialPassword : public QObject {
    Q_OBJECT
public:
    using Generator = std::function<QString()>;
    // The longest first password; a longer typed one is refused, never cut.
    static constexpr int kMaxLength = 32;

    // generate: generateStrongPassword unless a test gives its own.
    explicit InitialPassword(Generator generate = {}, QObject* parent = nullptr);
    ~InitialPassword() override;

    const QString& generated() const { return m_generated; }
    bool custom() const { return m_custom; }
    bool obscured() const { return m_obscured; }
    const QString& typed() const { return m_typed; }

    // The typed text in custom mode, else the generated one.
    const QString& value() const { return m_custom ? m_typed : m_generated; }
    bool valid() const;
    // The typed text's error while it is longer than kMaxLength; none otherwise.
    std::optional<QString> lengthError() const;

    // Back to generated mode with a new password.
    void regenerate();
    void toggleObscure();
    // On: the typed text starts empty and obscured; off: the last generated one shows again.
    void useCustom(bool on);
    void setTyped(const QString& text);

Q_SIGNALS:
    void changed();

private:
    Generator m_generate;
    QString m_generated;
    QString m_typed;
    bool m_custom = false;
    bool m_obscured = false;
};

}  // namespace zk
