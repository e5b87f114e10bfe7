#pragma once

#include <QWidget>

#include <functional>

namespace tarvik {

// One row of the home page's hardware table: icon, component name, identified value and the
// accessory image at the end. The selected row lies on the highlight colour with everything drawn
// in white; the others have a clear background and draw in the page text colour.
class MainHomeTableViewCellView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainHomeTableViewCellView)

public:
    static constexpr int kHeight = 42;
    static constexpr const char* kAccessoryImage = "画板 40 副本 6";

    explicit MainHomeTableViewCellView(QWidget* parent = nullptr);

    void setContent(const QString& icon, const QString& name, const QString& value);
    void setSelected(bool selected);

    QString icon() const { return m_icon; }
    QString name() const { return m_name; }
    QString value() const { return m_value; }
    bool isSelected() const { return m_selected; }

    // Called when the row is pressed.
    std::function<void()> onPressed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_icon;
    QString m_name;
    QString m_value;
    bool m_selected = false;
};

} // namespace tarvik
