/*
 * Builds and fills the detail overlay. The constructor lays out a fixed header, holding the back
 * button and title, above a scroll area. Each setDetail call rebuilds the scroll area's content
 * from a ComponentDetail and keeps that detail, so valueOf answers from the data rather than from
 * the widgets. Closing, by the button or by Escape, only hides the view and emits closed, so the
 * same view can be filled again by the next setDetail.
 */
#include "overview/ui/ComponentDetailView.h"

#include "overview/HomeRefresh.h"
#include "widgets/Fonts.h"
#include "widgets/StrokeWithDashedLineView.h"
#include "widgets/TopScrollView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvik {

namespace {

const DynamicColor& labelColor() {
    static const DynamicColor color(QStringLiteral("TRVKSecondaryText"), 128, 160, 164);
    return color;
}

// Every text is selectable and wraps, so long values stay readable and can be copied.
QLabel* makeText(const QString& text, const QFont& font, const DynamicColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindDynamicColor(label, QPalette::WindowText, color);
    return label;
}

} // namespace

ComponentDetailView::ComponentDetailView(QWidget* parent)
    : ColorView(colors::trvkRight(), parent) {
    setObjectName(QStringLiteral("ComponentDetailView"));
    // Strong focus lets the view take keyboard focus and so receive Escape in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 20);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    m_back = new QPushButton(QCoreApplication::translate("Home", "‹ 返回"), this);
    m_back->setObjectName(QStringLiteral("detailBackButton"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFont(systemFont(14));
    connect(m_back, &QPushButton::clicked, this, &ComponentDetailView::close);
    header->addWidget(m_back);
    m_title = makeText(QString(), boldSystemFont(20), colors::pageText(), this);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    header->addWidget(m_title, 1);
    layout->addLayout(header);

    auto* scroll = new TopScrollView(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget below gives the scroll area ownership, and the resizable
    // widget follows the viewport's width so wrapped text fits.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(14);
    scroll->setWidget(m_content);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
}

void ComponentDetailView::setDetail(const ComponentDetail& detail) {
    m_detail = detail;
    m_title->setText(detail.title);
    // The previous detail goes at once: a deferred delete would leave it drawn under the new one
    // until the event loop comes round. (No event of these views is being handled here.)
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const DetailSection& section : detail.sections) {
        auto* box = new StrokeWithDashedLineView(m_content);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(18, 12, 18, 14);
        boxLayout->setSpacing(8);
        if (!section.heading.isEmpty()) {
            boxLayout->addWidget(makeText(section.heading, boldSystemFont(14), colors::pageText(), box));
        }
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(8);
        // The fixed minimum keeps the value column aligned across the rows of one section.
        grid->setColumnMinimumWidth(0, 110);
        int row = 0;
        for (const DetailField& field : section.fields) {
            grid->addWidget(makeText(field.label, systemFont(13), labelColor(), box), row, 0, Qt::AlignTop);
            QLabel* value = makeText(orAbsent(field.value), systemFont(13), colors::pageText(), box);
            value->setObjectName(QStringLiteral("detailValue"));
            // Each value carries its label as a property, tying the widget to its field.
            value->setProperty("detailLabel", field.label);
            grid->addWidget(value, row, 1);
            ++row;
        }
        grid->setColumnStretch(1, 1);
        boxLayout->addLayout(grid);
        m_contentLayout->addWidget(box);
    }
    if (!detail.note.isEmpty()) {
        QLabel* note = makeText(detail.note, systemFont(12), labelColor(), m_content);
        note->setObjectName(QStringLiteral("detailNote"));
        m_contentLayout->addWidget(note);
    }
    // The trailing stretch holds the sections at the top when they are shorter than the viewport.
    m_contentLayout->addStretch(1);
}

QString ComponentDetailView::valueOf(const QString& label) const {
    for (const DetailSection& section : m_detail.sections) {
        for (const DetailField& field : section.fields) {
            if (field.label == label) {
                // Reads the stored detail, not the labels, and applies the same placeholder the
                // view shows, so a blank value gives "--".
                return orAbsent(field.value);
            }
        }
    }
    return QString();
}

void ComponentDetailView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Any other key goes to the base class handling.
    ColorView::keyPressEvent(event);
}

void ComponentDetailView::close() {
    hide();
    emit closed();
}

} // namespace tarvik
