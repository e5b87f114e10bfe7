#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class QWindow;

namespace tarvik {

class MyWKWebView;

// The web view of the ranking page and the line protocol it speaks with the window over standard
// input and output (see RankViewProcess in the application). Embedded into the window's native
// child window when given one; otherwise drawn off screen and sent as snapshots.
class RankView final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankView)

public:
    static constexpr int kWidth = 890;
    static constexpr int kHeight = 570;

    RankView(QWindow* host, bool snapshots, QObject* parent = nullptr);
    ~RankView() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void embed();
    void readInput();
    void handleCommand(const QByteArray& line);
    void send(const QByteArray& line);
    void sendSnapshot();

    MyWKWebView* m_view;
    QWindow* m_host;
    bool m_snapshots;
    QSocketNotifier* m_input;
    QByteArray m_buffer;
};

} // namespace tarvik
