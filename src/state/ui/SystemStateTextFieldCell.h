#pragma once

#include <QLabel>
#include <QRect>

namespace tarvik {

// A text field whose text is centred vertically in its bounds, as one block however many lines
// it has: the text rectangle starts half of (bounds height − text height) below the top.
// Horizontal placement follows the label's alignment.
class SystemStateTextFieldCell : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemStateTextFieldCell)

public:
    explicit SystemStateTextFieldCell(QWidget* parent = nullptr);
    explicit SystemStateTextFieldCell(const QString& text, QWidget* parent = nullptr);

    // Where the text is drawn within `bounds`.
    QRect titleRect(const QRect& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textFlags() const;
};

} // namespace tarvik
