#include "widgets/TopScrollView.h"

#include <QScrollBar>

namespace tarvik {

TopScrollView::TopScrollView(QWidget* parent)
    : QScrollArea(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The page behind shows through, as with the plain views around it.
    viewport()->setAutoFillBackground(false);
}

void TopScrollView::scrollToTop() {
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

} // namespace tarvik
