// The tags of a review: the tags of the target type are loaded once, chosen
// in a multiple-choice select field, and cut back to the kind's maximum with
// a toast. A failed load shows a compact error with a retry; no tags, or a
// maximum of 0, show nothing. The field is "ugc_tags_field", its options
// "ugc_tag_<id>".
#pragma once

#include "models/content/ugc/ugc_area.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class UgcRepository;
class UgcTagSource;

struct UgcTagPickerArgs {
    int type = 0;
    int max = 0;
    QStringList selected;
    std::function<void(const QStringList&)> onChanged;
    bool enabled = true;
};

class UgcTagPicker : public QWidget {
    Q_OBJECT
public:
    enum class Face { loading, failed, none, field };

    UgcTagPicker(UgcRepository* repository, UgcTagPickerArgs args, QWidget* parent = nullptr);
    ~UgcTagPicker() override;

    // New choice or limits from the page; the loaded tags stay.
    void setArgs(UgcTagPickerArgs args);
    const UgcTagPickerArgs& args() const { return m_args; }
    Face face() const;
    const std::optional<QList<UgcTag>>& tags() const;
    // What the field reported: cut to the maximum, then handed to onChanged.
    void choose(const QStringList& ids);
    // Loads (or reloads) the tags.
    void reload();

private:
    void rebuild();

    UgcTagSource* m_source;
    UgcTagPickerArgs m_args;
    QWidget* m_body = nullptr;
};

}  // namespace zk
