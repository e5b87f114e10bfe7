#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace tarvik {

class TitleBarHoverView;

// One of the window's three title-bar buttons (close, miniaturise, zoom): a coloured disc that
// shows its symbol while the pointer is over any button of its group.
class TitleBarButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleBarButton)

public:
    enum class Kind { close, miniaturize, zoom };

    TitleBarButton(Kind kind, TitleBarHoverView* group);

    Kind kind() const { return m_kind; }
    // Asks the group whether the pointer is inside it.
    bool showsSymbol() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    TitleBarHoverView* m_group;
};

// The small view that holds the three title-bar buttons and tracks the pointer over them: on
// entering it sets its hover state and has the buttons redraw, on leaving it clears it.
class TitleBarHoverView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleBarHoverView)

public:
    explicit TitleBarHoverView(QWidget* parent = nullptr);

    bool mouseInside() const { return m_mouseInside; }

    TitleBarButton* closeButton() const { return m_close; }
    TitleBarButton* miniaturizeButton() const { return m_miniaturize; }
    TitleBarButton* zoomButton() const { return m_zoom; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setMouseInside(bool inside);

    bool m_mouseInside = false;
    TitleBarButton* m_close;
    TitleBarButton* m_miniaturize;
    TitleBarButton* m_zoom;
};

} // namespace tarvik
