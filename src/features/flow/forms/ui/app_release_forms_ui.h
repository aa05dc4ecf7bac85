// The editors of an app release's package and notes and of an unpublish
// target, and the platform, channel and architecture fields they share.
//
// Object names: the selects "<prefix>field" (errors "<prefix>error", options
// "<prefix><value>") with the prefixes "rel_platform_", "rel_channel_",
// "rel_arch_" (release) and "unp_platform_", "unp_channel_", "unp_arch_"
// (unpublish); the inputs "rel_version", "rel_build", "rel_file",
// "rel_sha256", "rel_size", "rel_min_build", "rel_notes", "unp_build",
// "unp_reason"; the notes language "rel_notes_lang".
#pragma once

#include "features/flow/forms/ui/flow_form_frame.h"

#include <functional>

namespace zk {

class KvBox;

AppSelectField<QString>* releasePlatformField(const QString& errorText, const QString& prefix,
                                              std::function<void(const QString&)> onChanged, const QString& value);
AppSelectField<QString>* releaseChannelField(const QString& prefix, std::function<void(const QString&)> onChanged,
                                             const QString& value);
AppSelectField<QString>* releaseArchField(const QString& errorText, const QString& prefix,
                                          std::function<void(const QString&)> onChanged, const QString& value);

// What the package and the unpublish editors share: the three choices.
class ReleaseTargetFrame : public FlowFormFrame {
    Q_OBJECT
public:
    ReleaseTargetFrame(const QString& key, const Json& initial, bool busy, QString prefix, QWidget* parent = nullptr);
    const QString& platform() const { return m_platform; }
    const QString& channel() const { return m_channel; }
    const QString& arch() const { return m_arch; }
    void choosePlatform(const QString& platform);
    void chooseChannel(const QString& channel);
    void chooseArch(const QString& arch);

protected:
    QList<QWidget*> targetInputs();

private:
    QString m_prefix;
    QString m_platform;
    QString m_channel;
    QString m_arch;
};

class ReleasePackageForm : public ReleaseTargetFrame {
    Q_OBJECT
public:
    ReleasePackageForm(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;
};

class UnpublishTargetForm : public ReleaseTargetFrame {
    Q_OBJECT
public:
    UnpublishTargetForm(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override;

protected:
    QList<QWidget*> buildInputs() override;
};

class ReleaseNotesForm : public FlowFormFrame {
    Q_OBJECT
public:
    // box keeps the last language per account (accountSn "" keeps none).
    ReleaseNotesForm(const QString& key, const Json& initial, bool busy, KvBox* box, QString accountSn,
                     QWidget* parent = nullptr);
    std::optional<Json> collect() override;
    const QString& lang() const { return m_lang; }
    void setLang(const QString& lang);

protected:
    QList<QWidget*> buildInputs() override;

private:
    KvBox* m_box;
    QString m_langKey;
    QString m_lang;
};

}  // namespace zk
