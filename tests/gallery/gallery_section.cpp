/*
 * Collects the gallery's sections and lays out the page that a section fills. Registrars append to
 * one shared list while static objects are being initialised, and the gallery later takes a sorted
 * copy of it. A page starts as a heading and a trailing stretch, and each caption and row of demos
 * goes in just above that stretch. The rows therefore keep the order in which they were added and
 * stay packed at the top.
 */
#include "gallery/gallery_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace zk::gallery {

namespace gallery_section_detail {
// Filled by the registrars before main runs; a function-local list has no
// initialisation-order problem.
std::vector<Section>& registered() {
    static std::vector<Section> all;
    return all;
}
}  // namespace gallery_section_detail

std::vector<Section> sections() {
    // Sorting works on a copy, so the shared list keeps its registration order.
    std::vector<Section> out = gallery_section_detail::registered();
    std::sort(out.begin(), out.end(), [](const Section& a, const Section& b) { return a.name < b.name; });
    return out;
}

SectionRegistrar::SectionRegistrar(const char* name, const char* title, SectionBuilder build) {
    // The id is read as Latin-1 and the title as UTF-8, so only the title may hold other
    // characters.
    gallery_section_detail::registered().push_back(
        Section{QString::fromLatin1(name), QString::fromUtf8(title), std::move(build)});
}

SectionPage::SectionPage(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gallery_section"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    QFont f = heading->font();
    f.setPointSizeF(16);
    f.setBold(true);
    heading->setFont(f);
    col->addWidget(heading);
    col->addStretch(1);
}

void SectionPage::add(const QString& caption, QWidget* demo) { addRow(caption, {demo}); }

void SectionPage::addRow(const QString& caption, const QList<QWidget*>& demos) {
    // The cast relies on the constructor having installed a QVBoxLayout; the page's layout must
    // not be replaced.
    auto* col = static_cast<QVBoxLayout*>(layout());
    auto* label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
    label->setPalette(pal);
    // The last item is the stretch, so count - 1 is the place before it. On a new page the count
    // is 2 and the caption goes to index 1; the count is then 3 and the row goes to index 2.
    col->insertWidget(col->count() - 1, label);
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 8);
    h->setSpacing(16);
    for (QWidget* d : demos) h->addWidget(d, 0, Qt::AlignLeft | Qt::AlignTop);
    h->addStretch(1);
    col->insertWidget(col->count() - 1, row);
}

}  // namespace zk::gallery
