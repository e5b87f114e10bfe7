#pragma once

#include <QScrollArea>

namespace tarvik {

// A scroll area whose content starts at the top (and left) and which opens scrolled to the top.
class TopScrollView : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TopScrollView)

public:
    explicit TopScrollView(QWidget* parent = nullptr);

    void scrollToTop();
};

} // namespace tarvik
