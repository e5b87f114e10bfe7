#pragma once

#include "overview/ComponentDetail.h"
#include "widgets/ColorView.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tarvik {

// The detail view of one component, laid over the home page when its row is clicked: a back
// button and the title, then the detail's sections as label and value lines (the placeholder
// "--" for a value the machine did not give) and its note. "返回" or Escape closes it.
class ComponentDetailView final : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComponentDetailView)

public:
    explicit ComponentDetailView(QWidget* parent = nullptr);

    // Shows `detail`, replacing what was shown.
    void setDetail(const ComponentDetail& detail);
    const ComponentDetail& detail() const { return m_detail; }
    // The value shown beside `label` (the first line with that label), or a null text.
    QString valueOf(const QString& label) const;

    QPushButton* backButton() const { return m_back; }

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void close();

    ComponentDetail m_detail;
    QPushButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
};

} // namespace tarvik
