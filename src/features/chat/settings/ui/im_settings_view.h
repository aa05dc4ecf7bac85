// The IM settings page: sections of cards for the connection, the end-to-end
// keys (and pairing), the local data (and the backup), alerts, privacy and
// the media cache.
//
// Object names: "im_settings_view", "im_settings_conn", "im_reconnect",
// "im_settings_e2e", "im_settings_pair", "im_settings_data", "im_settings_backup",
// "im_settings_notify", "im_notify_preview", "im_notify_sound", "im_settings_privacy",
// "im_privacy_<bit>", "im_settings_storage", "im_media_cap_row", "im_media_cap_value",
// "im_resync".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ImSettingsController;

class ImSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ImSettingsView(ImSettingsController& controller, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void rebuild();

    ImSettingsController& m_controller;
    QVBoxLayout* m_column = nullptr;
};

}  // namespace zk
