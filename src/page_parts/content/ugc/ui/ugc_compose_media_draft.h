// The compose page's media over a real media draft: the state the page
// reads, the items it sends, and the draft's own tiles and picker.
#pragma once

#include "page_parts/content/ugc/ui/ugc_compose_media.h"
#include "services/content/ugc/ugc_media_draft.h"

#include <memory>

namespace zk {

class UgcComposeMediaDraft : public UgcComposeMedia {
public:
    UgcComposeMediaDraft(const UgcCaps& caps, std::function<void()> changed, UgcMediaDraftDeps deps = {});
    ~UgcComposeMediaDraft() override;

    UgcComposeMediaState state() const override;
    QList<UgcMedia> toMedia() const override;
    QWidget* tile(int index, bool enabled, QWidget* parent) override;
    QWidget* picker(bool enabled, const QString& keyPrefix, bool ownTiles, QWidget* parent) override;
    void setOnChanged(std::function<void()> onChanged) override;
    UgcMediaDraft& draft() const { return *m_draft; }

    // The factory the compose page takes.
    static UgcComposeMediaFactory factory(UgcMediaDraftDeps deps = {});

private:
    std::shared_ptr<std::function<void()>> m_changed;
    std::unique_ptr<UgcMediaDraft> m_draft;
};

}  // namespace zk
