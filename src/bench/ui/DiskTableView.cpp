/*
 * A fixed-size, read-only grid of disk results whose cells are created once and afterwards only
 * have their text replaced. setColumnTitles must run before reloadData: reloadData routes each
 * column by its header text, and with no titles set every column would be filled from the names
 * list.
 */
#include "bench/ui/DiskTableView.h"

#include "bench/BenchmarkTexts.h"
#include "widgets/Fonts.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace tarvik {

namespace {

constexpr int kColumns = 3;

} // namespace

DiskTableView::DiskTableView(QWidget* parent)
    : QTableWidget(kRows, kColumns, parent) {
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setFont(systemFont(13));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFixedHeight(kRowHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clear cells on the panel's own background.
    viewport()->setAutoFillBackground(false);
    // With the transparent style sheet below, cells and headers draw over whatever the panel
    // paints behind the table.
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableWidget { background: transparent; }"
                                 "QHeaderView::section { background: transparent; border: none; }"));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Creating every item here keeps item(row, column) non-null in reloadData.
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Only enabled: neither selectable nor editable.
            item->setFlags(Qt::ItemIsEnabled);
            setItem(row, column, item);
        }
    }
}

void DiskTableView::setColumnTitles() {
    setHorizontalHeaderLabels({QString(), diskWriteColumnTitle(), diskReadColumnTitle()});
}

void DiskTableView::reloadData(const QStringList& names, const QStringList& write, const QStringList& read) {
    for (int column = 0; column < kColumns; ++column) {
        const QTableWidgetItem* header = horizontalHeaderItem(column);
        const QString title = header != nullptr ? header->text() : QString();
        const bool isName = title != diskWriteColumnTitle() && title != diskReadColumnTitle();
        // Any title other than the write or read title, including the empty first one or a missing
        // header, picks the names list.
        const QStringList& source = title == diskWriteColumnTitle() ? write : isName ? names : read;
        for (int row = 0; row < kRows; ++row) {
            const QString text = source.value(row);
            // QStringList::value gives an empty string past the list's end; only names go through
            // translation, which returns the source text when none exists.
            item(row, column)->setText(isName ? QCoreApplication::translate("Bench", text.toUtf8().constData()) : text);
        }
    }
}

int DiskTableView::fittingHeight() const {
    // With the header fixed at 25 pixels this is 25 + 4 * 25 + 2 = 127.
    return horizontalHeader()->height() + kRows * kRowHeight + 2;
}

} // namespace tarvik
